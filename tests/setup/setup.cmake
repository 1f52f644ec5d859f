# Measurement set-up: the rules, the estimate and the level files without a
# display; the set-up window and the level editors against the emulated
# monitor over a pseudo-terminal.
add_xtest(test_setup_logic
  SOURCES setup_logic_test.cpp
  LIBS vrx_setup)
add_xtest(test_setup_windows
  SOURCES setup_windows_test.cpp
  LIBS vrx_ui vrx_sim
  GUI)
