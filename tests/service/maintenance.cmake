# Corrections, firmware update, serial number and USB bridge, probe test and
# ratio constants: the files and checks without a display, and the windows
# against the emulated monitor on a pseudo-terminal or behind the emulated
# bridge.
add_xtest(test_service_maintenance_files
  SOURCES maintenance_files_test.cpp usb_bridge_rule_test.cpp
  LIBS vrx_service)
add_xtest(test_service_firmware_transfer
  SOURCES firmware_transfer_test.cpp
  LIBS vrx_service vrx_sim)
add_xtest(test_service_maintenance
  SOURCES maintenance_device_test.cpp
  LIBS vrx_ui vrx_sim
  GUI)
