add_xtest(test_quality
  SOURCES quality_evaluation_test.cpp
  LIBS vrx_quality vrx_datagen)

add_xtest(test_quality_windows
  SOURCES quality_windows_test.cpp
  LIBS vrx_ui vrx_datagen
  GUI)
