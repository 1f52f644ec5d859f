# Device information, memory dumps, channel switch and hardware options:
# the texts and conversions, and the dumps and windows against the emulated
# monitor on a pseudo-terminal.
add_xtest(test_service_info
  SOURCES device_information_test.cpp memory_dump_test.cpp service_windows_test.cpp
  LIBS vrx_ui vrx_sim
  GUI)
