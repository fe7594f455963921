# Version information of a program, kept as a Qt resource ":/version/<name>.ver"
# in the layout of a fixed file information block: 13 little-endian 32-bit
# words, written as hex text.

set(ZENTREL_FILE_VERSION "${PROJECT_VERSION}" CACHE STRING "File version of both programs (four numbers)")
set(ZENTREL_PRODUCT_VERSION "${PROJECT_VERSION}" CACHE STRING "Product version of both programs (four numbers)")
option(ZENTREL_PRERELEASE "Mark the programs as a pre-release" OFF)
option(ZENTREL_PRIVATE_BUILD "Mark the programs as a private build" OFF)
option(ZENTREL_SPECIAL_BUILD "Mark the programs as a special build" OFF)

function(_zentrel_hex_le32 out value)
  set(bytes "")
  foreach(shift 0 8 16 24)
    math(EXPR byte "(${value} >> ${shift}) & 255" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${byte}" 2 -1 byte)
    string(TOUPPER "${byte}" byte)
    string(LENGTH "${byte}" length)
    if(length EQUAL 1)
      set(byte "0${byte}")
    endif()
    list(APPEND bytes "${byte}")
  endforeach()
  list(JOIN bytes " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# Most and least significant words of a four-part version "a.b.c.d".
function(_zentrel_version_words out_ms out_ls version)
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "Version '${version}' must have four parts")
  endif()
  list(GET parts 0 a)
  list(GET parts 1 b)
  list(GET parts 2 c)
  list(GET parts 3 d)
  math(EXPR ms "(${a} << 16) | ${b}")
  math(EXPR ls "(${c} << 16) | ${d}")
  set(${out_ms} ${ms} PARENT_SCOPE)
  set(${out_ls} ${ls} PARENT_SCOPE)
endfunction()

function(zentrel_version_info target name)
  _zentrel_version_words(file_ms file_ls "${ZENTREL_FILE_VERSION}")
  _zentrel_version_words(product_ms product_ls "${ZENTREL_PRODUCT_VERSION}")
  set(flags 0)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    math(EXPR flags "${flags} | 0x01")
  endif()
  if(ZENTREL_PRERELEASE)
    math(EXPR flags "${flags} | 0x02")
  endif()
  if(ZENTREL_PRIVATE_BUILD)
    math(EXPR flags "${flags} | 0x08")
  endif()
  if(ZENTREL_SPECIAL_BUILD)
    math(EXPR flags "${flags} | 0x20")
  endif()
  # signature, structure version, file version, product version, flag mask,
  # flags, OS (NT/Windows32), type (application), subtype, date
  set(words 0xFEEF04BD 0x00010000 ${file_ms} ${file_ls} ${product_ms} ${product_ls}
            0x3F ${flags} 0x00040004 1 0 0 0)
  set(hex "")
  foreach(word IN LISTS words)
    _zentrel_hex_le32(word_hex ${word})
    list(APPEND hex "${word_hex}")
  endforeach()
  list(JOIN hex " " fixed)

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/version")
  file(WRITE "${dir}/${name}.ver.in"
    "# Version information of ${name}\n"
    "\\VarFileInfo\\Translation=09 04 E4 04\n"
    "\\=${fixed}\n")
  configure_file("${dir}/${name}.ver.in" "${dir}/${name}.ver" COPYONLY)
  file(WRITE "${dir}/${name}-version.qrc.in"
    "<RCC><qresource prefix=\"/version\"><file>${name}.ver</file></qresource></RCC>\n")
  configure_file("${dir}/${name}-version.qrc.in" "${dir}/${name}-version.qrc" COPYONLY)
  target_sources(${target} PRIVATE "${dir}/${name}-version.qrc")
endfunction()
