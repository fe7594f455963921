# Help books: the pages of help/<book>/ are copied to <bin>/help/<book> beside
# the programs and installed to share/zentrel/help/<book>, the two places
# where THelpBook looks for them. Makes the target <book>_help.

function(zentrel_add_help book)
  file(GLOB pages CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/help/${book}/*")
  set(outputs "")
  foreach(page IN LISTS pages)
    get_filename_component(name "${page}" NAME)
    set(output "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help/${book}/${name}")
    add_custom_command(OUTPUT "${output}" COMMAND ${CMAKE_COMMAND} -E copy "${page}" "${output}" DEPENDS "${page}")
    list(APPEND outputs "${output}")
  endforeach()
  add_custom_target(${book}_help ALL DEPENDS ${outputs})
  install(FILES ${pages} DESTINATION share/zentrel/help/${book})
endfunction()
