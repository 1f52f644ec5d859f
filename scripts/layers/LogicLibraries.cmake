# vrx_write_logic_libraries(<area folder>...): writes logic-libraries.json
# into the build folder for the layering check (check_layers.py): each static
# library made in one of the given folders under src/ is a logic library, with
# its folder, its sources and the libraries it links. Written when the build
# is generated, so that sources added later to a library are listed too.
function(vrx_write_logic_libraries)
  set(entries)
  foreach(area ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${area} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        set(list "\"$<JOIN:$<TARGET_PROPERTY:${t},SOURCES>,\"$<COMMA> \">\"")
        set(links "\"$<JOIN:$<TARGET_PROPERTY:${t},LINK_LIBRARIES>,\"$<COMMA> \">\"")
        list(APPEND entries
          "  \"${t}\": {\"folder\": \"$<TARGET_PROPERTY:${t},SOURCE_DIR>\", \"sources\": [${list}], \"links\": [${links}]}")
      endif()
    endforeach()
  endforeach()
  list(JOIN entries ",\n" body)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/logic-libraries.json CONTENT "{\n${body}\n}\n")
endfunction()
