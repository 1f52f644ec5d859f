# The summary report: its document, the sections written into it, the RTF
# writer (logic) and the report window.
target_sources(vrx_quality PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReportDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportRtf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SummaryReport.cpp
)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Souhrn.cpp
)
