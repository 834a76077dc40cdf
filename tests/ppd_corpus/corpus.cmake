# What the PPD corpus tests, the conformance test and the PPD benchmark share,
# included by each of their folders and defined once: the corpus folder in
# the build tree with its extraction fixture, the native CUPS dump program
# (built with the host compiler, since the CUPS library is 64-bit), and the
# interface target ppd_corpus_paths that tells the programs where all is.
include_guard(GLOBAL)
if(NOT TARGET psui_ppd)
  add_subdirectory(${PROJECT_SOURCE_DIR}/psui/core/ppd ${CMAKE_BINARY_DIR}/psui_ppd)
endif()

set(TVR_PPD_CORPUS_DIR ${CMAKE_BINARY_DIR}/ppd_corpus)
set(TVR_PPD_EXTRACT ${CMAKE_CURRENT_LIST_DIR}/extract_ppds.py)
set(TVR_PPD_TABLE ${PROJECT_SOURCE_DIR}/tests/ppd_conformance/ppd_table.txt)

add_test(NAME ppd_corpus_extract
  COMMAND ${CMAKE_COMMAND} -DOUT=${TVR_PPD_CORPUS_DIR} -DSCRIPT=${TVR_PPD_EXTRACT}
          -P ${CMAKE_CURRENT_LIST_DIR}/extract_ppds.cmake)
set_tests_properties(ppd_corpus_extract PROPERTIES FIXTURES_SETUP ppd_corpus LABELS corpus TIMEOUT 600)

# The CUPS side: empty when libcups2-dev is not installed (the tests then skip).
set(TVR_CUPS_PPD_DUMP "")
find_program(TVR_HOST_CXX NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH)
find_program(TVR_CUPS_CONFIG cups-config NO_CMAKE_FIND_ROOT_PATH)
if(TVR_HOST_CXX AND TVR_CUPS_CONFIG AND EXISTS /usr/include/cups/ppd.h)
  execute_process(COMMAND ${TVR_CUPS_CONFIG} --cflags OUTPUT_VARIABLE cups_cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${TVR_CUPS_CONFIG} --libs OUTPUT_VARIABLE cups_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(cups_cflags UNIX_COMMAND "${cups_cflags}")
  separate_arguments(cups_libs UNIX_COMMAND "${cups_libs}")
  set(TVR_CUPS_PPD_DUMP ${CMAKE_BINARY_DIR}/bin/cups_ppd_dump)
  set(dump_source ${PROJECT_SOURCE_DIR}/tests/ppd_conformance/cups_ppd_dump.cpp)
  add_custom_command(OUTPUT ${TVR_CUPS_PPD_DUMP}
    COMMAND ${TVR_HOST_CXX} -std=c++17 -O2 ${TVR_WARNINGS} -I${PROJECT_SOURCE_DIR} ${cups_cflags} ${dump_source} -o ${TVR_CUPS_PPD_DUMP} ${cups_libs}
    DEPENDS ${dump_source} ${PROJECT_SOURCE_DIR}/tools/jsonquote.h
    COMMENT "Building the native CUPS PPD dump program"
    VERBATIM)
  add_custom_target(cups_ppd_dump ALL DEPENDS ${TVR_CUPS_PPD_DUMP})
else()
  message(STATUS "libcups2-dev not found: the PPD conformance test and the CUPS timings will be skipped")
endif()

add_library(ppd_corpus_paths INTERFACE)
target_compile_definitions(ppd_corpus_paths INTERFACE
  TVR_PPD_CORPUS_DIR="${TVR_PPD_CORPUS_DIR}" TVR_PPD_EXTRACT="${TVR_PPD_EXTRACT}"
  TVR_PPD_TABLE="${TVR_PPD_TABLE}" TVR_CUPS_PPD_DUMP="${TVR_CUPS_PPD_DUMP}")
if(TARGET cups_ppd_dump)
  add_dependencies(ppd_corpus_paths cups_ppd_dump)
endif()
