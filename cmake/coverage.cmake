# The fuzz build with clang's source-based coverage: every object and program
# counts the lines and branches it runs, so replaying the fuzz targets' inputs
# tells which code the outside bytes reach (./tvr fuzz-coverage). Functions of
# internal linkage get names unique to their source file, so two files of one
# name in two DLLs keep their counts apart.
include(${CMAKE_CURRENT_LIST_DIR}/i386.cmake)
set(TVR_COVERAGE_FLAGS "-fprofile-instr-generate -fcoverage-mapping -funique-internal-linkage-names")
string(APPEND CMAKE_C_FLAGS_INIT " ${TVR_COVERAGE_FLAGS}")
string(APPEND CMAKE_CXX_FLAGS_INIT " ${TVR_COVERAGE_FLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fprofile-instr-generate")
string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -fprofile-instr-generate")
string(APPEND CMAKE_MODULE_LINKER_FLAGS_INIT " -fprofile-instr-generate")
