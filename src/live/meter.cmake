# The live meter: values, waveforms, phasors, spectrum and harmonic table.
target_sources(vrx_live PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LiveMeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveWaveforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LivePhasors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveHarmonics.cpp)
target_sources(vrx_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LivePainting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Meridlo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Fazory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Fft.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Fft_tabulka.cpp)
