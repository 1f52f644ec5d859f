# Time-course graph: geometry, column walk, view state, quantity choice,
# colours file and axis-range checks without a display.
add_xtest(test_graph_logic
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_geometry_test.cpp ${CMAKE_CURRENT_LIST_DIR}/graph_state_test.cpp
  LIBS vrx_evaluation)
# The windows, the painted picture and the saved pictures.
add_xtest(test_graph_gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_window_test.cpp
  LIBS vrx_ui vrx_datagen
  GUI)
