# The interval table, the file statistics and the histogram graph: their
# logic (cell texts, export, statistics, bar geometry) and their windows.
target_sources(vrx_evaluation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileStatistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistogramPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IntervalTable.cpp
)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/File_statistika.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Hist_graf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Intervaly.cpp
)
