# Device settings: the conversions, GSM files and the phase-shift picture
# without a display, and the four windows against the emulated monitor on a
# pseudo-terminal.
add_xtest(test_setup_settings_logic
  SOURCES settings_logic_test.cpp
  LIBS vrx_setup)
add_xtest(test_setup_settings
  SOURCES settings_windows_test.cpp
  LIBS vrx_hub vrx_sim
  GUI)
