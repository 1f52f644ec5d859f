# The set-up window's state to and from the programming request, read-back
# and set-up file record; the window's programming path against the emulated
# monitor over a pseudo-terminal.
add_xtest(test_setup_join
  SOURCES join_test.cpp
  LIBS vrx_setup)
add_xtest(test_setup_join_window
  SOURCES join_window_test.cpp
  LIBS vrx_ui vrx_sim
  GUI)
