# Device information sheet, memory dumps, channel switch and hardware options.
target_sources(vrx_service PRIVATE DeviceInformation.cpp HardwareOptionControls.cpp MemoryDump.cpp)
target_sources(vrx_ui PRIVATE
  Eeprom.cpp
  Flash_bin.cpp
  Hardware.cpp
  Informace.cpp
  Kanal.cpp
  MemoryTableWindow.cpp
  Sram.cpp
)
