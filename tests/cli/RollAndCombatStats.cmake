# The two headless modes for content authors, run from the command line: --roll prints one line
# of JSON, the same throw for the same seed, and refuses a bad expression with the dice page's
# message and status 2; --combat-stats prints a creature's numbers and refuses an unknown one.
#   cmake -DPROGRAM=... -DWORK=... -P RollAndCombatStats.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run expected_status)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "'${ARGN}': status ${status}, expected ${expected_status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Each expression in its usual form, with as many faces as it throws, each within its die.
set(face6 "[1-6]")
set(cases
    "2к6+3@2к6\\+3@${face6}, ${face6}"
    "1d20@к20@[0-9]+"
    "1...18@1\\.\\.\\.18@${face6}, (0|6|12)"
    "1…8@1\\.\\.\\.8@${face6}, [1-3]"
    "1...11@1\\.\\.\\.11@${face6}, ${face6}"
    "3...18@3\\.\\.\\.18@${face6}, ${face6}, ${face6}, ${face6}")
foreach(case ${cases})
  string(REPLACE "@" ";" parts "${case}")
  list(GET parts 0 expression)
  list(GET parts 1 shown)
  list(GET parts 2 faces)
  run(0 --roll "${expression}" --seed 7)
  if(NOT out MATCHES "^{\"dice\": \"${shown}\", \"values\": \\[${faces}\\], \"total\": -?[0-9]+}\n$")
    message(FATAL_ERROR "--roll ${expression}: '${out}'")
  endif()
  set(first "${out}")
  run(0 --seed 7 --roll "${expression}")
  if(NOT out STREQUAL first)
    message(FATAL_ERROR "--roll ${expression} --seed 7 twice: '${first}' then '${out}'")
  endif()
endforeach()

# Different seeds give different throws: ten dice make a repeat unlikely enough for any seed pair.
run(0 --roll 10к1000 --seed 1)
set(first "${out}")
run(0 --roll 10к1000 --seed 2)
if(out STREQUAL first)
  message(FATAL_ERROR "seeds 1 and 2 threw the same: ${out}")
endif()

# The total is the sum of the faces and the number.
run(0 --roll 3к6-2 --seed 11)
string(REGEX MATCH "\\[([0-9]+), ([0-9]+), ([0-9]+)\\], \"total\": (-?[0-9]+)" found "${out}")
math(EXPR sum "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} + ${CMAKE_MATCH_3} - 2")
if(NOT found OR NOT sum EQUAL CMAKE_MATCH_4)
  message(FATAL_ERROR "--roll 3к6-2: '${out}'")
endif()

run(2 --roll "2к6*2")
if(NOT err STREQUAL "Лишние знаки в конце: «*2»\n" OR NOT out STREQUAL "")
  message(FATAL_ERROR "--roll 2к6*2: out '${out}', err '${err}'")
endif()
run(2 --roll "2...8")
if(NOT err MATCHES "^Не понято «2\\.\\.\\.8»")
  message(FATAL_ERROR "--roll 2...8: '${err}'")
endif()
file(GLOB created "${WORK}/*")
if(created)
  message(FATAL_ERROR "--roll created ${created}")
endif()

# A creature's numbers, from a card in the installation.
set(data "${WORK}/data")
file(WRITE "${data}/Creatures/dragon.creature"
     "[НАЗВАНИЕ]\n<color=red>Дракон<color=black>, Пламенный Змей\n[КД]\n9\n[ПБ]\n8 против магии\n"
     "[МОРАЛЬ]\n10\n[ЖК]\n18 (18К6 очков жизни)\n[АТАКИ]\n<b>Укус:</b> 3К6+4<br>\n<b>Когти:</b> по 2К6\n")
file(WRITE "${data}/Creatures/shadow.creature" "[НАЗВАНИЕ]\nТень\n[ЖК]\n99999К999\n")
# Content files are Windows-1251.
foreach(name dragon shadow)
  execute_process(COMMAND iconv -f UTF-8 -t CP1251 "${data}/Creatures/${name}.creature"
                  OUTPUT_FILE "${data}/Creatures/${name}.tmp" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "iconv failed for ${name}")
  endif()
  file(RENAME "${data}/Creatures/${name}.tmp" "${data}/Creatures/${name}.creature")
endforeach()

run(0 --combat-stats dragon --data "${data}")
set(expected "{\"name\": \"dragon\", \"title\": \"Дракон, Пламенный Змей\", \"life\": \"18к6\", \"armour_class\": 9, \"protection\": 8, \"morale\": 10, \"attacks\": [\"3к6+4\", \"2к6\"]}\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "--combat-stats dragon:\n'${out}'\nexpected\n'${expected}'")
endif()
run(0 --combat-stats shadow --data "${data}")
set(expected "{\"name\": \"shadow\", \"title\": \"Тень\", \"life\": null, \"armour_class\": null, \"protection\": null, \"morale\": null, \"attacks\": []}\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "--combat-stats shadow:\n'${out}'\nexpected\n'${expected}'")
endif()
run(2 --combat-stats ghost --data "${data}")
if(NOT err MATCHES "ghost" OR NOT out STREQUAL "")
  message(FATAL_ERROR "--combat-stats ghost: out '${out}', err '${err}'")
endif()

run(0 --help)
if(NOT out MATCHES "--roll" OR NOT out MATCHES "--combat-stats")
  message(FATAL_ERROR "--help names neither --roll nor --combat-stats:\n${out}")
endif()
