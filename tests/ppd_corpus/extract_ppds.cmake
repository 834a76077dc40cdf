# Test fixture: extracts the PPD corpus into OUT with SCRIPT (extract_ppds.py).
# Without python3 there can be no archive package either: the manifest is left
# empty and the corpus tests skip.
find_program(python3 NAMES python3)
if(NOT python3)
  file(MAKE_DIRECTORY ${OUT})
  file(WRITE ${OUT}/manifest.txt "# stamp none (python3 missing)\n")
  message(STATUS "python3 is missing: no PPD corpus")
  return()
endif()
execute_process(COMMAND ${python3} ${SCRIPT} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "extracting the PPD corpus into ${OUT} failed (${rc})")
endif()
