# The live statistics: histograms, extremes, quarter-hour values and
# averages read from the monitor, their pictures, copies and printouts.
target_sources(vrx_live PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LiveStatistics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveStatisticsPictures.cpp)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Histogramy.cpp)
