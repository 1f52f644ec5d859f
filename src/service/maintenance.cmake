# Corrections, firmware update, serial number and USB bridge identity, RC-LOOP
# probe test and ratio constants.
target_sources(vrx_service PRIVATE
  CorrectionFile.cpp
  FirmwareUpdate.cpp
  NumberText.cpp
  ProbeTest.cpp
  RatioConstants.cpp
  UsbIdentity.cpp
)
target_sources(vrx_ui PRIVATE
  Firmware.cpp
  Korekce.cpp
  Prevod.cpp
  Test_loop.cpp
  Vc.cpp
)
