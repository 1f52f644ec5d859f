# Time-course graph: its geometry, view state, quantity choice and axis-range
# checks (logic), and its windows with the picture painter.
target_sources(vrx_evaluation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TimeCourseGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeCourseState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuantityChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AxisRangeTable.cpp)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TimeCoursePainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Prubehy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Veliciny.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rozsahy.cpp)
