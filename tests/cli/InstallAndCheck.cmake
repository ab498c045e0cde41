# Installs the build into a scratch prefix and runs `olverno --check` from there with a clean
# home folder: the program finds the installed sample content without --data and writes its log
# and Saves/ in the user's data folder, never under the prefix.
#   cmake -DBUILD_DIR=... -DWORK=... -P InstallAndCheck.cmake
set(prefix "${WORK}/prefix")
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install: status ${status}\n${out}${err}")
endif()

foreach(installed bin/olverno share/olverno/Creatures share/olverno/RulesBook/RulesBook.info
                  share/olverno/styles/creatures.css share/applications/olverno.desktop
                  share/icons/hicolor/scalable/apps/olverno.svg share/icons/hicolor/48x48/apps/olverno.png
                  share/icons/hicolor/256x256/apps/olverno.png)
  if(NOT EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/olverno.desktop" entry)
if(NOT entry MATCHES "\nExec=olverno\n" OR NOT entry MATCHES "\nIcon=olverno\n")
  message(FATAL_ERROR "the desktop entry does not start the program with its icon:\n${entry}")
endif()

# The module map's layout library resolves for the installed program (the Debian package depends
# on it), and its layout plugins are registered on the system.
execute_process(COMMAND ldd "${prefix}/bin/olverno" RESULT_VARIABLE status OUTPUT_VARIABLE libraries)
if(NOT status EQUAL 0 OR NOT libraries MATCHES "libgvc\\.so[^\n]*=> /" OR libraries MATCHES "not found")
  message(FATAL_ERROR "the installed program's libraries do not all resolve:\n${libraries}")
endif()
file(GLOB layout_plugins /usr/lib/*/graphviz/config* /usr/lib/graphviz/config*)
if(NOT layout_plugins)
  message(FATAL_ERROR "no Graphviz plugin configuration: the module map could not be laid out")
endif()

# `data` is where the run should write; the rest of the environment says where home is.
function(check_from_prefix data)
  file(MAKE_DIRECTORY "${WORK}/home")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=XDG_CONFIG_HOME ${ARGN} "${prefix}/bin/olverno" --check
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "olverno --check: status ${status}\n${out}${err}")
  endif()
  if(NOT out MATCHES "Found [1-9][0-9]* creature\\(s\\)" OR NOT out MATCHES "Initialization OK")
    message(FATAL_ERROR "the installed content was not read:\n${out}${err}")
  endif()
  file(READ "${data}/ovrLog.txt" log)
  if(NOT log MATCHES "Initialization OK\n")
    message(FATAL_ERROR "no log in ${data}:\n${log}")
  endif()
  if(NOT IS_DIRECTORY "${data}/Saves")
    message(FATAL_ERROR "no Saves/ in ${data}")
  endif()
  file(GLOB written "${prefix}/share/olverno/ovrLog.txt" "${prefix}/share/olverno/Saves" "${prefix}/bin/*.txt"
       "${prefix}/bin/Saves")
  if(written)
    message(FATAL_ERROR "written under the prefix: ${written}")
  endif()
endfunction()

check_from_prefix("${WORK}/home/.local/share/olverno" --unset=XDG_DATA_HOME "HOME=${WORK}/home")
file(GLOB_RECURSE home RELATIVE "${WORK}/home" LIST_DIRECTORIES false "${WORK}/home/*")
if(NOT home STREQUAL ".local/share/olverno/ovrLog.txt")
  message(FATAL_ERROR "the run left in the home folder: ${home}")
endif()
check_from_prefix("${WORK}/data/olverno" "XDG_DATA_HOME=${WORK}/data" "HOME=${WORK}/home")
