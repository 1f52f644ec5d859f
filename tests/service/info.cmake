# Device information, memory dumps, channel switch and hardware options: the
# texts, conversions and dumps against the emulated monitor on a
# pseudo-terminal without a display, and the windows.
add_xtest(test_service_info_logic
  SOURCES device_information_test.cpp memory_dump_test.cpp
  LIBS vrx_service vrx_sim)
add_xtest(test_service_info
  SOURCES service_windows_test.cpp
  LIBS vrx_ui vrx_sim
  GUI)
