add_xtest(test_evaluation_tables
  SOURCES interval_table_test.cpp statistics_test.cpp
  LIBS vrx_evaluation vrx_datagen)

add_xtest(test_evaluation_tables_windows
  SOURCES tables_windows_test.cpp
  LIBS vrx_ui vrx_datagen
  GUI)
