# Help books: the pages of help/<book>/, with the translated pages in its
# language subfolders (help/<book>/de/), are copied to <bin>/help/<book> beside
# the programs and installed to share/zentrel/help/<book>, the two places
# where THelpBook looks for them. Makes the target <book>_help.

function(zentrel_add_help book)
  set(source "${CMAKE_SOURCE_DIR}/help/${book}")
  file(GLOB_RECURSE pages RELATIVE "${source}" CONFIGURE_DEPENDS "${source}/*")
  set(outputs "")
  foreach(page IN LISTS pages)
    set(output "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help/${book}/${page}")
    add_custom_command(OUTPUT "${output}" COMMAND ${CMAKE_COMMAND} -E copy "${source}/${page}" "${output}"
                       DEPENDS "${source}/${page}")
    list(APPEND outputs "${output}")
  endforeach()
  add_custom_target(${book}_help ALL DEPENDS ${outputs})
  install(DIRECTORY "${source}/" DESTINATION share/zentrel/help/${book})
endfunction()
