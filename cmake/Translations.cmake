# Message catalogues: the files locale/<domain>/<language>/*.po together become
# <bin>/locale/<language>/LC_MESSAGES/<domain>.mo beside the programs, and
# share/zentrel/locale/... when installed.

set(ZENTREL_LOCALE_BUILD_DIR "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/locale")
find_program(MSGCAT_EXECUTABLE msgcat REQUIRED)

function(zentrel_add_catalogues target)
  file(GLOB language_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/locale/*/*")
  set(outputs "")
  foreach(language_dir IN LISTS language_dirs)
    get_filename_component(language "${language_dir}" NAME)
    get_filename_component(domain_dir "${language_dir}" DIRECTORY)
    get_filename_component(domain "${domain_dir}" NAME)
    if(NOT IS_DIRECTORY "${language_dir}")
      continue()
    endif()
    file(GLOB po_files CONFIGURE_DEPENDS "${language_dir}/*.po")
    if(NOT po_files)
      continue()
    endif()
    set(merged "${CMAKE_CURRENT_BINARY_DIR}/${domain}-${language}.po")
    set(mo "${ZENTREL_LOCALE_BUILD_DIR}/${language}/LC_MESSAGES/${domain}.mo")
    add_custom_command(OUTPUT "${mo}"
      COMMAND ${MSGCAT_EXECUTABLE} --use-first -o "${merged}" ${po_files}
      COMMAND ${CMAKE_COMMAND} -E make_directory "${ZENTREL_LOCALE_BUILD_DIR}/${language}/LC_MESSAGES"
      COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o "${mo}" "${merged}"
      DEPENDS ${po_files}
      COMMENT "Compiling ${domain} catalogue for ${language}")
    install(FILES "${mo}" DESTINATION "share/zentrel/locale/${language}/LC_MESSAGES")
    list(APPEND outputs "${mo}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
