# Extracts the translatable texts and either merges them into the catalogues
# (MODE=update) or checks that the LANGUAGE catalogue translates all of them
# (MODE=check). The configurator's own texts stay English and are not listed.

set(source_dirs QVCommon QVConnection QVDevice linkhead logging monitor)
set(domains default vendor)
set(keywords_default --keyword=Tr --keyword=TrNoop)
set(keywords_vendor --keyword=VendorTr)

set(sources "")
foreach(dir IN LISTS source_dirs)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

foreach(domain IN LISTS domains)
  set(pot "${WORK_DIR}/${domain}.pot")
  execute_process(
    COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword ${keywords_${domain}}
            --add-comments=TRANSLATORS: --sort-by-file --no-wrap --package-name=Zentrel
            --output=${pot} ${sources}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "xgettext failed for domain ${domain}")
  endif()
  if(NOT EXISTS "${pot}")
    continue() # no texts in this domain
  endif()

  if(MODE STREQUAL "update")
    file(COPY_FILE "${pot}" "${SOURCE_DIR}/locale/${domain}/${domain}.pot")
    file(GLOB catalogues "${SOURCE_DIR}/locale/${domain}/*.po")
    foreach(po IN LISTS catalogues)
      execute_process(COMMAND ${MSGMERGE} --quiet --update --backup=none --no-wrap --no-fuzzy-matching "${po}" "${pot}"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "msgmerge failed for ${po}")
      endif()
    endforeach()
  elseif(MODE STREQUAL "check" AND domain STREQUAL "default")
    # Product names in the vendor domain are the same in every language.
    execute_process(COMMAND ${MSGCMP} "${SOURCE_DIR}/locale/${domain}/${LANGUAGE}.po" "${pot}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "locale/${domain}/${LANGUAGE}.po lacks translations (listed above); run the update-catalogues target and translate them")
    endif()
  endif()
endforeach()
