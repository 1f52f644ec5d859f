# Device settings: display screens, relay limits, GSM functions and GSM files,
# substitute phase shift; their main-window commands.
target_sources(vrx_setup PRIVATE DisplaySettings.cpp GsmFile.cpp PhaseShift.cpp RelaySettings.cpp)
target_sources(vrx_ui PRIVATE
  Displej.cpp
  Gsm.cpp
  Rele.cpp
  Ucinik.cpp
)
