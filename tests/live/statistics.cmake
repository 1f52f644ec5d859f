# The live statistics: tables, reordering and picture geometry without a
# display, and the window refreshing against the emulated monitor over a
# pseudo-terminal.
add_xtest(test_live_statistics_logic
  SOURCES live_statistics_logic_test.cpp
  LIBS vrx_live)
add_xtest(test_live_statistics
  SOURCES live_statistics_test.cpp
  LIBS vrx_ui vrx_sim
  GUI)
