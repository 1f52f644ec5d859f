# Device settings: the conversions, GSM files and the phase-shift picture
# without a display, and the four windows against the emulated monitor on a
# pseudo-terminal.
add_xtest(test_setup_settings
  SOURCES settings_logic_test.cpp settings_windows_test.cpp
  LIBS vrx_hub vrx_sim
  GUI)
