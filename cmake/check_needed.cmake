# cmake -DREADELF=... -DLIB=<shared object> -DDEP=<soname> -P check_needed.cmake
# Fails unless LIB's dynamic section has a NEEDED entry for DEP.
execute_process(COMMAND ${READELF} -d ${LIB} OUTPUT_VARIABLE dyn RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${LIB} failed")
endif()
string(REPLACE "." "\\." dep_re "${DEP}")
if(NOT dyn MATCHES "\\(NEEDED\\)[ \t]+Shared library: \\[${dep_re}\\]")
  message(FATAL_ERROR "${LIB} does not need ${DEP}:\n${dyn}")
endif()
