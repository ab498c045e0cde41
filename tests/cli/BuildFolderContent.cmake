# The program started from the build folder, without --data, reads the sample content beside it:
# every creature, class and spell of the sample, and no file it cannot open.
execute_process(COMMAND ${PROGRAM} --check RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--check exited with ${status}: ${out}${err}")
endif()
foreach(found "Found 18 creature\\(s\\)" "Found 2 module\\(s\\)")
  if(NOT out MATCHES "${found}")
    message(FATAL_ERROR "no \"${found}\" in:\n${out}")
  endif()
endforeach()
if(out MATCHES "Cannot open file")
  message(FATAL_ERROR "files of the sample could not be read:\n${out}")
endif()
