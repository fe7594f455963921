# Extracts the translatable texts of each source folder and either merges
# them into that folder's catalogues (MODE=update) or checks that the
# LANGUAGE catalogue of every folder translates all of them (MODE=check).
# Catalogues: locale/<domain>/<language>/<folder>.po, one file per folder so
# that work in different folders never touches the same catalogue (a tool's
# folder by its last name: tools/agent-cli in agent-cli.po). The
# configurator's own texts stay English and are not listed.

# FOLDERS narrows the work to some folders (a list separated by ";" or ",").
set(source_dirs QVCommon QVConnection QVWidgets QVDevice linkhead logging chart monitor)
if(FOLDERS)
  string(REPLACE "," ";" FOLDERS "${FOLDERS}")
  string(REPLACE ";" "|" pattern "${FOLDERS}")
  list(FILTER source_dirs INCLUDE REGEX "^(${pattern})$")
endif()
# zentrel-agent, on the agent link, is built with the agent folder;
# zentrel-datfile with the chart.
list(FIND FOLDERS agent agent_index)
if(NOT FOLDERS OR agent_index GREATER -1)
  list(APPEND source_dirs tools/agent-cli)
endif()
list(FIND FOLDERS chart chart_index)
if(NOT FOLDERS OR chart_index GREATER -1)
  list(APPEND source_dirs tools/datfile)
endif()
set(domains default vendor)
set(keywords_default --keyword=Tr --keyword=TrNoop)
set(keywords_vendor --keyword=VendorTr)

set(failures "")
foreach(dir IN LISTS source_dirs)
  get_filename_component(catalogue "${dir}" NAME)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
  if(NOT sources)
    continue()
  endif()
  list(SORT sources)
  foreach(domain IN LISTS domains)
    set(pot "${WORK_DIR}/${domain}-${catalogue}.pot")
    file(REMOVE "${pot}")
    execute_process(
      COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword ${keywords_${domain}}
              --add-comments=TRANSLATORS: --sort-by-file --no-wrap --package-name=Zentrel
              --output=${pot} ${sources}
      WORKING_DIRECTORY "${SOURCE_DIR}"
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "xgettext failed for ${dir}, domain ${domain}")
    endif()
    if(NOT EXISTS "${pot}")
      continue() # no texts of this domain in this folder
    endif()

    if(MODE STREQUAL "update")
      file(GLOB languages LIST_DIRECTORIES true "${SOURCE_DIR}/locale/${domain}/*")
      foreach(language_dir IN LISTS languages)
        get_filename_component(language "${language_dir}" NAME)
        if(NOT IS_DIRECTORY "${language_dir}")
          continue()
        endif()
        set(po "${language_dir}/${catalogue}.po")
        if(NOT EXISTS "${po}")
          file(READ "${pot}" template)
          string(REPLACE "\"Language: \\n\"" "\"Language: ${language}\\n\"" template "${template}")
          string(REPLACE "charset=CHARSET" "charset=UTF-8" template "${template}")
          file(WRITE "${po}" "${template}")
        endif()
        execute_process(COMMAND ${MSGMERGE} --quiet --update --backup=none --no-wrap --no-fuzzy-matching "${po}" "${pot}"
                        RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR "msgmerge failed for ${po}")
        endif()
      endforeach()
    elseif(MODE STREQUAL "check" AND domain STREQUAL "default")
      # Product names in the vendor domain are the same in every language.
      set(po "${SOURCE_DIR}/locale/${domain}/${LANGUAGE}/${catalogue}.po")
      if(NOT EXISTS "${po}")
        list(APPEND failures "${po} is missing")
        continue()
      endif()
      execute_process(COMMAND ${MSGCMP} "${po}" "${pot}" RESULT_VARIABLE failed)
      if(failed)
        list(APPEND failures "${po} lacks translations (listed above)")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}\nBuild the update-catalogues target and translate what is new.")
endif()
