# Energy evaluation and the export for a database: the computations in the
# area's library, the two windows in vrx_ui.
target_sources(vrx_evaluation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EnergyEvaluation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DatabaseExport.cpp)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Energie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Export_db.cpp)
