add_xtest(test_energy
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/energy_test.cpp ${CMAKE_CURRENT_LIST_DIR}/database_export_test.cpp
  LIBS vrx_evaluation vrx_datagen)

add_xtest(test_energy_windows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/energy_windows_test.cpp
  LIBS vrx_hub vrx_datagen
  GUI)
