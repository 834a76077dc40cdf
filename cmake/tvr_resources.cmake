# tvr_resources(TARGET SOURCES files...): compiles the resource text sources
# (format in resources/README.md) with tvrrc into one C++ source that defines
# the module's exported table `_tvr_resources`, and adds it to TARGET (for a
# DLL, its NAME_obj library, so both the .so and its test program get it).
function(tvr_resources target)
  cmake_parse_arguments(R "" "" "SOURCES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(dep ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  set(sources)
  foreach(src ${R_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${abs})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND $<TARGET_FILE:tvrrc> -o ${out} -d ${dep} ${sources}
    DEPENDS tvrrc ${sources}
    DEPFILE ${dep}
    COMMENT "Compiling resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
