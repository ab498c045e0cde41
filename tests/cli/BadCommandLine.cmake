# Runs the program with bad command lines: each must end with status 2, say why on standard
# error, and create nothing (neither the named folder nor anything in the working folder).
set(work "${CMAKE_CURRENT_BINARY_DIR}/bad-command-line")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
set(missing "${work}/no-such-content")

foreach(args "--bogus" "--data" "--data;${missing}" "--check;--data;${missing}"
             "--render;creature;--data;${missing}" "--play;back;--data;${missing}" "--check;stray"
             "--lint;--data;${missing}")
  execute_process(COMMAND "${PROGRAM}" ${args} WORKING_DIRECTORY "${work}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "'${args}': status ${status}, expected 2\n${out}${err}")
  endif()
  if(err STREQUAL "")
    message(FATAL_ERROR "'${args}': nothing on standard error")
  endif()
  if(EXISTS "${missing}")
    message(FATAL_ERROR "'${args}': created ${missing}")
  endif()
  file(GLOB created "${work}/*")
  if(created)
    message(FATAL_ERROR "'${args}': created ${created}")
  endif()
endforeach()
