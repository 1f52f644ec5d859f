# The working folder of a test executable's tests (add_xtest):
#   cmake -DFOLDER=<folder> -DSTEP=clear -P WorkingFolder.cmake  empties it before them;
#   cmake -DFOLDER=<folder> -DSTEP=check -P WorkingFolder.cmake  fails when they left
# anything in it (a settings file there is one of a test without a settings
# folder of its own).
if(STEP STREQUAL "clear")
  # The folder itself stays: the build lists the tests from inside it.
  file(GLOB entries LIST_DIRECTORIES true "${FOLDER}/*")
  if(entries)
    file(REMOVE_RECURSE ${entries})
  endif()
  file(MAKE_DIRECTORY "${FOLDER}")
elseif(STEP STREQUAL "check")
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*")
  if(left)
    list(JOIN left ", " names)
    message(FATAL_ERROR "the tests wrote into their working folder ${FOLDER}: ${names}")
  endif()
else()
  message(FATAL_ERROR "STEP is clear or check")
endif()
