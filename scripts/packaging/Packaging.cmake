# Installation into the FHS layout and the Debian package made from it (scripts/package.sh).
# The programs find their documentation in ../share/doc/orvesta relative to themselves, so
# the package also works unpacked into another root.

set(ORVESTA_PACKAGE_VENDOR "Delvane")
set(ORVESTA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVESTA_PACKAGE_OUT ${CMAKE_BINARY_DIR}/packaging)
set(ORVESTA_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvesta)

# The maintainer as Debian's own tools find one: DEBFULLNAME/DEBEMAIL, else the git identity,
# else the about box's contact address, else the project's no-reply address.
set(ORVESTA_PACKAGE_MAINTAINER "" CACHE STRING "Maintainer of the Debian package (\"Name <address>\"); found when empty")
if(ORVESTA_PACKAGE_MAINTAINER)
  set(CPACK_PACKAGE_CONTACT "${ORVESTA_PACKAGE_MAINTAINER}")
else()
  set(_name "$ENV{DEBFULLNAME}")
  set(_mail "$ENV{DEBEMAIL}")
  find_package(Git QUIET)
  if(GIT_FOUND AND NOT _name)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.name WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE _name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(GIT_FOUND AND NOT _mail)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.email WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE _mail OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT _name)
    set(_name "${ORVESTA_PACKAGE_VENDOR}")
  endif()
  if(NOT _mail AND ORVESTA_CONTACT_MAIL)
    set(_mail "${ORVESTA_CONTACT_MAIL}")
  endif()
  if(NOT _mail)
    # A build machine without an identity (a CI runner): the project's no-reply address, which
    # lintian accepts, rather than user@host, which it refuses.
    set(_mail "orvesta@users.noreply.github.com")
    message(STATUS "No maintainer identity (DEBEMAIL, git user.email): the package names ${_mail}. "
      "Set -DORVESTA_PACKAGE_MAINTAINER=\"Name <address>\" to name yourself.")
  endif()
  set(CPACK_PACKAGE_CONTACT "${_name} <${_mail}>")
endif()

string(TIMESTAMP ORVESTA_PACKAGE_YEAR "%Y" UTC)
string(TIMESTAMP ORVESTA_PACKAGE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP ORVESTA_PACKAGE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ORVESTA_PACKAGE_VERSION "${PROJECT_VERSION}-1")

# Generated files: metainfo with the release, copyright, and the gzipped changelog and man pages.
configure_file(${ORVESTA_PACKAGING_DIR}/io.github.orvesta.Orvesta.metainfo.xml.in
  ${ORVESTA_PACKAGE_OUT}/io.github.orvesta.Orvesta.metainfo.xml @ONLY)
configure_file(${ORVESTA_PACKAGING_DIR}/copyright.in ${ORVESTA_PACKAGE_OUT}/copyright @ONLY)
configure_file(${ORVESTA_PACKAGING_DIR}/changelog.Debian.in ${ORVESTA_PACKAGE_OUT}/changelog.Debian @ONLY)

find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(_gzipped)
# gzip -9n: best compression, no name or time stamp in the header (Debian policy).
function(orv_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}.tmp
    COMMAND ${GZIP_EXECUTABLE} -9nf ${output}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.tmp.gz ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
orv_gzip(${ORVESTA_PACKAGE_OUT}/changelog.Debian ${ORVESTA_PACKAGE_OUT}/changelog.Debian.gz)
list(APPEND _gzipped ${ORVESTA_PACKAGE_OUT}/changelog.Debian.gz)
# The man pages are installed when the source tree has them.
foreach(program orvesta orvesta-sql)
  set(_page ${CMAKE_SOURCE_DIR}/docs/man/${program}.1)
  if(EXISTS ${_page})
    orv_gzip(${_page} ${ORVESTA_PACKAGE_OUT}/${program}.1.gz)
    list(APPEND _gzipped ${ORVESTA_PACKAGE_OUT}/${program}.1.gz)
    install(FILES ${ORVESTA_PACKAGE_OUT}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
add_custom_target(orvesta_packaging_files ALL DEPENDS ${_gzipped})

install(FILES ${CMAKE_SOURCE_DIR}/docs/Readme.txt ${CMAKE_SOURCE_DIR}/docs/License.txt
  ${ORVESTA_PACKAGE_OUT}/copyright ${ORVESTA_PACKAGE_OUT}/changelog.Debian.gz
  DESTINATION ${ORVESTA_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual/ DESTINATION ${ORVESTA_DOCDIR}/manual)
install(FILES ${ORVESTA_PACKAGING_DIR}/orvesta.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/src/ui/icons/orvesta.svg
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${ORVESTA_PACKAGE_OUT}/io.github.orvesta.Orvesta.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvesta)
set(CPACK_PACKAGE_VENDOR "${ORVESTA_PACKAGE_VENDOR}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME orvesta)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(ORVESTA_WEB_PAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVESTA_WEB_PAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "workbench for IBM i (AS/400, DB2 for i) databases
Orvesta registers host libraries under aliases, browses their files, opens a
file to see and edit its data and definition, generates DDS, SQL DDL and COBOL
from its fields, runs SQL with history and completion, exports and prints
results, and sends CL commands.

It ships with an embedded IBM i host holding a demo library, and reaches a
real IBM i through IBM's ODBC driver. orvesta-sql runs the same statements
from a terminal or a script.")
include(CPack)
