# The set-up window's state converted to and from the programming request,
# the ranges' choices, the set-up file record and the printout's texts.
target_sources(vrx_setup PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SetupJoin.cpp)
