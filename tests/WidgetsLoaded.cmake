# Fails unless every program in WITHOUT loads no Qt widget library and the
# program WITH does (so the check would notice one that does).
# ldd lists what the dynamic loader resolves, libraries pulled in by other
# libraries included.
function(loads_widgets program result)
  execute_process(COMMAND ldd "${program}" OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ldd failed for ${program}")
  endif()
  if(libraries MATCHES "libQt6Widgets")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

loads_widgets("${WITH}" widgets)
if(NOT widgets)
  message(FATAL_ERROR "${WITH} should load Qt6Widgets, but ldd lists none: the check cannot see it")
endif()

string(REPLACE "," ";" WITHOUT "${WITHOUT}")
set(offenders "")
foreach(program IN LISTS WITHOUT)
  loads_widgets("${program}" widgets)
  if(widgets)
    list(APPEND offenders "${program}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "These programs load Qt6Widgets:\n  ${listed}")
endif()
