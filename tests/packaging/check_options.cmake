# Every option `gsedit --help` lists, and NO_COLOR, is in the manual page and
# the README, so neither leaves one out.
#
# cmake -DGSEDIT=BINARY -DSOURCE_DIR=DIR -P check_options.cmake (CTest: packaging.options)

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${GSEDIT} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gsedit --help: exit ${failed}")
endif()
# The options as the help's usage and option lines give them (brackets and
# semicolons, which CMake's lists take apart, made blanks first).
string(REGEX REPLACE "[][;]" " " help_words "${help}")
string(REGEX MATCHALL "[ |](-[a-zA-Z]|--[a-z][a-z-]*[a-z])" words "${help_words}")
set(options)
foreach(word ${words})
  string(SUBSTRING "${word}" 1 -1 option)
  list(APPEND options ${option})
endforeach()
list(REMOVE_DUPLICATES options)
foreach(required -r --read-only --no-credit --backup --patch --fix-checksums --info --diff -h --help
                 -V --version)
  if(NOT required IN_LIST options)
    message(FATAL_ERROR "gsedit --help does not list ${required}: ${options}")
  endif()
endforeach()

# The manual page writes a dash as \-.
file(READ ${SOURCE_DIR}/docs/gsedit.1 page)
string(REPLACE "\\-" "-" page "${page}")
file(READ ${SOURCE_DIR}/README.md readme)
foreach(option ${options})
  string(REPLACE "-" "\\-" pattern "${option}")
  if(NOT page MATCHES "(^|[^-a-z])${pattern}([^-a-z]|$)")
    message(FATAL_ERROR "docs/gsedit.1 does not name ${option}")
  endif()
  if(NOT readme MATCHES "`${pattern}[` =]")
    message(FATAL_ERROR "README.md does not name `${option}`")
  endif()
endforeach()
foreach(text help page readme)
  if(NOT ${text} MATCHES "NO_COLOR")
    message(FATAL_ERROR "${text} does not name NO_COLOR")
  endif()
endforeach()
