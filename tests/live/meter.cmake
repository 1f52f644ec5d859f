# The live meter: its arithmetic and geometry without a display, and the
# windows refreshing against the emulated monitor over a pseudo-terminal.
add_xtest(test_live_logic
  SOURCES live_logic_test.cpp
  LIBS vrx_live)
add_xtest(test_live_meter
  SOURCES live_meter_test.cpp
  LIBS vrx_ui vrx_sim
  GUI)
# What the live windows paint and how their tables fit their texts,
# offscreen without a monitor.
add_xtest(test_live_painting
  SOURCES live_painting_test.cpp
  LIBS vrx_ui
  GUI)
