# Voltage quality: the evaluation against the limits of the supply-voltage
# standard, the limits and their settings file, the picture's geometry
# (logic); the quality window, the limits dialog, the picture's painting and
# the main window's quality commands (windows).
target_sources(vrx_quality PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QualityParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityPictureGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoltageQuality.cpp
)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Kvalita.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Norma.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityPicture.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/MainWindowQuality.cpp
)
