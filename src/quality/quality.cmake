# Voltage quality: the evaluation against the limits of the supply-voltage
# standard, the limits and their settings file, the picture's geometry
# (logic); the quality window, the limits dialog and the picture's painting
# (windows).
target_sources(vrx_quality PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QualityParameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityPictureGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoltageQuality.cpp
)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Kvalita.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Norma.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityPicture.cpp
)
