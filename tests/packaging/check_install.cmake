# What an install puts in place, as the Debian package ships it: the
# program, the manual page and the changelog compressed with gzip -9n (no
# name, no time stamp), and the machine-readable copyright file with the
# MIT licence in full.
#
# cmake -DBUILD_DIR=DIR -DWORK_DIR=DIR -P check_install.cmake (CTest: packaging.install)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/usr
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(root ${WORK_DIR}/usr)
if(NOT EXISTS ${root}/bin/gsedit)
  message(FATAL_ERROR "no bin/gsedit")
endif()
if(EXISTS ${root}/share/man/man1/gsedit.1)
  message(FATAL_ERROR "the manual page is installed uncompressed")
endif()
# gzip header: 1f 8b, deflate, no flags (no file name), time 0, "maximum
# compression" (-9), made on Unix.
foreach(file share/man/man1/gsedit.1.gz share/doc/gsedit/changelog.gz)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "no ${file}")
  endif()
  file(READ ${root}/${file} header LIMIT 10 HEX)
  if(NOT header STREQUAL "1f8b0800000000000203")
    message(FATAL_ERROR "${file}: gzip header ${header}, not that of gzip -9n")
  endif()
endforeach()
file(STRINGS ${root}/share/doc/gsedit/copyright format LIMIT_COUNT 1)
if(NOT format STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
  message(FATAL_ERROR "share/doc/gsedit/copyright: not in the machine-readable format: ${format}")
endif()
file(READ ${root}/share/doc/gsedit/copyright copyright)
foreach(part
    "\nFiles: *\nCopyright: 2026 the gsedit developers\nLicense: MIT\n"
    "\nLicense: MIT\n Permission is hereby granted, free of charge, to any person obtaining a copy\n"
    "\n The above copyright notice and this permission notice shall be included in all\n"
    "\n OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n SOFTWARE.\n")
  string(FIND "${copyright}" "${part}" at)
  if(at LESS 0)
    message(FATAL_ERROR "share/doc/gsedit/copyright lacks:\n${part}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
