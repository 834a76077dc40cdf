# Helpers shared by every folder: warnings, the DLL pattern (an object library
# that both the .so and its test program use), export lists and test programs.

set(TVR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wimplicit-fallthrough -Werror)

# Compile options for our own code.
function(tvr_code target)
  target_compile_options(${target} PRIVATE ${TVR_WARNINGS})
  target_include_directories(${target} PUBLIC
    ${PROJECT_SOURCE_DIR}/platform/include
    ${PROJECT_SOURCE_DIR}/include
    ${PROJECT_SOURCE_DIR})
endfunction()

# Lists the sources of the given folders (relative to the current folder).
function(tvr_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# tvr_dll(NAME SOURCES files... LIBS libs... [OUTSIDE])
# Builds NAME_code (a static library of the DLL's code, hidden visibility, that
# the DLL's own test program links) and NAME.so in the driver folder, linked
# with -Bsymbolic so the DLL's calls to its own exports never leave it. The
# checked-in export list NAME.exports beside the sources is compared with what
# the built library exports.
function(tvr_dll name)
  cmake_parse_arguments(D "OUTSIDE" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_obj OBJECT ${D_SOURCES})
  tvr_code(${name}_obj)
  set_target_properties(${name}_obj PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # g++ makes the static objects of inline functions of the standard library
  # (such as to_chars' tables) STB_GNU_UNIQUE symbols, which hidden
  # visibility cannot keep out of the dynamic exports; ordinary weak symbols
  # stay inside the DLL.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name}_obj PRIVATE -fno-gnu-unique)
  endif()
  target_link_libraries(${name}_obj PUBLIC tvrwin ${D_LIBS})
  add_library(${name}_code STATIC $<TARGET_OBJECTS:${name}_obj>)
  target_link_libraries(${name}_code PUBLIC ${name}_obj)
  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_obj>)
  target_link_libraries(${name} PRIVATE tvrwin ${D_LIBS})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/dll.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/dll.map)
  # clang puts the sanitizer runtime only into programs, so a fuzz-build DLL
  # leaves those symbols for the program to supply.
  if(NOT TVR_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${TVR_DRIVER_DIR})
  set(list ${CMAKE_CURRENT_SOURCE_DIR}/${name}.exports)
  if(EXISTS ${list} AND NOT TVR_FUZZ)
    add_test(NAME exports_${name}
      COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:${name}> -DLIST=${list}
              -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake)
  endif()
endfunction()

# tvr_gtest(NAME SOURCES files... LIBS libs... [LABELS labels...]
#           [FIXTURES fixtures...]): one GoogleTest program whose tests CTest
# lists one by one, each requiring the CTest fixtures named (a test that reads
# what a fixture makes declares it, so it never depends on the order of the
# run). Each program gets its own state folder.
function(tvr_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;FIXTURES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tvr_code(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tvrtest GTest::gtest GTest::gmock GTest::gtest_main)
  set(fixtures)
  if(T_FIXTURES)
    set(fixtures FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TVR_DRIVER_DIR=${TVR_DRIVER_DIR}"
               LABELS "${T_LABELS}"
               ${fixtures})
endfunction()
include(GoogleTest OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/tvr_resources.cmake)
