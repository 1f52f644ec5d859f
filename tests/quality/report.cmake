add_xtest(test_report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_test.cpp ${CMAKE_CURRENT_LIST_DIR}/report_rtf_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_golden_test.cpp
  LIBS vrx_quality vrx_datagen)

add_xtest(test_report_window
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_window_test.cpp
  LIBS vrx_ui vrx_datagen
  GUI)
