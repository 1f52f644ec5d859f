# Programming a measurement into the monitor, reading the set-up back, set-up
# files, the meter with the set-up's ranges and the printed set-up.
target_sources(vrx_setup PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SetupChoices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramMeasurement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupReadBack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeterWithSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupPrint.cpp)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Programovani.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupActions.cpp)
