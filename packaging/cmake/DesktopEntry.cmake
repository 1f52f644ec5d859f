# Run at install time: writes the desktop entry of the installed program,
# the template with the Exec line naming <prefix>/<bindir>/vrx20 (quoted by
# the desktop entry rules), to VRX20_DESKTOP_OUT for install(FILES).
file(READ "${VRX20_DESKTOP_TEMPLATE}" entry)
if(IS_ABSOLUTE "${VRX20_DESKTOP_BINDIR}")
  set(exe "${VRX20_DESKTOP_BINDIR}/vrx20")
else()
  set(exe "${CMAKE_INSTALL_PREFIX}/${VRX20_DESKTOP_BINDIR}/vrx20")
endif()
# The same quoting as QuoteDesktopExecArgument (src/shell/FileAssociation.cpp),
# which the program uses when it associates the files itself: keep them alike.
string(REPLACE "\\" "\\\\" quoted "${exe}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
# The Exec key is a string value: its own backslash escape applies first.
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "{EXEC}" "\"${quoted}\"" entry "${entry}")
file(WRITE "${VRX20_DESKTOP_OUT}" "${entry}")
