# The link check for content authors: a module with one fault of each kind gives one line per
# fault and status 1, the sample content gives none and status 0, a missing folder status 2.
#   cmake -DPROGRAM=... -DSOURCE=... -DSAMPLE=... -DWORK=... -P Lint.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${SOURCE}/lint-content/" DESTINATION "${WORK}/broken")
file(COPY "${SAMPLE}/" DESTINATION "${WORK}/sample")

function(lint expected_status data)
  execute_process(COMMAND "${PROGRAM}" --lint --data "${data}" WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "--lint --data ${data}: status ${status}, expected ${expected_status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

lint(1 "${WORK}/broken")
string(CONCAT expected
       "broken: missing picture: plan.png\n"
       "broken: missing entrance room: ghost\n"
       "broken/hall: missing target: nowhere\n"
       "broken/hall: missing include: missing_part\n"
       "broken/hall: missing item: ghost_item\n"
       "broken/hall: unreachable part: lost\n"
       "broken/store: bad target: зал\n"
       "broken/store: missing note: nothing\n"
       "broken/store: unreachable room\n"
       "9 problem(s)\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "--lint of the broken module:\n${out}\nexpected:\n${expected}")
endif()
# The log is written as --check writes it.
file(READ "${WORK}/broken/ovrLog.txt" log)
if(NOT log MATCHES "Initialization OK\n" OR NOT log MATCHES "Module '[^']+' files loaded")
  message(FATAL_ERROR "no start-up log:\n${log}")
endif()

lint(0 "${WORK}/sample")
if(NOT out STREQUAL "0 problem(s)\n")
  message(FATAL_ERROR "--lint of the sample content:\n${out}${err}")
endif()

lint(2 "${WORK}/no-such-folder")
if(err STREQUAL "" OR EXISTS "${WORK}/no-such-folder")
  message(FATAL_ERROR "--lint of a missing folder: '${err}'")
endif()
