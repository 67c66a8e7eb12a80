# The version in the texts kept in the tree against the project's version:
# the manual page's footer (.TH) and the top entry of the Debian changelog.
# Fails on the first that differs, or on a configure placeholder left in the
# page, which `man ./docs/gsedit.1` would show as it stands.
#
# cmake -DVERSION=X.Y.Z -DSOURCE_DIR=DIR -P check_versions.cmake (CTest: packaging.versions)

file(STRINGS ${SOURCE_DIR}/docs/gsedit.1 page_header REGEX "^\\.TH ")
if(NOT page_header MATCHES "\"gsedit ([^\"]*)\"")
  message(FATAL_ERROR "docs/gsedit.1: no \"gsedit VERSION\" in its .TH line: ${page_header}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "docs/gsedit.1 says version ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()

file(READ ${SOURCE_DIR}/docs/gsedit.1 page)
if(page MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "docs/gsedit.1 holds the placeholder ${CMAKE_MATCH_0}")
endif()

file(STRINGS ${SOURCE_DIR}/packaging/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^gsedit \\(([^)]*)\\)")
  message(FATAL_ERROR "packaging/changelog: no \"gsedit (VERSION)\" on its first line: ${top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "packaging/changelog's top entry is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()
