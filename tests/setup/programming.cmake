# Programming a measurement: the set-up records, files and printout without a
# display; the programming sequence, read-back and meter path against the
# emulated monitor over a pseudo-terminal; the programming window and the
# printed set-up.
add_xtest(test_setup_programming_logic
  SOURCES programming_logic_test.cpp
  LIBS vrx_setup)
add_xtest(test_setup_programming_link
  SOURCES programming_link_test.cpp
  LIBS vrx_setup vrx_sim)
add_xtest(test_setup_programming_window
  SOURCES programming_window_test.cpp
  LIBS vrx_ui vrx_sim
  GUI)
