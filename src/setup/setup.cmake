# Measurement set-up: the set-up window, its voltage, current and probe
# choices, and the editors of the voltage and current levels.
target_sources(vrx_setup PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SetupRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurrentsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurrentList.cpp)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Mereni.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Hladiny.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Proudy.cpp)
