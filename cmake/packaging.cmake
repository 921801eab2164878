# What a package holds beside the programs, and how CPack makes them: a
# .tar.gz and a .deb on Linux, a flat .zip of the static .exe files on Windows.
set(DCT_MAINTAINER "dcttools maintainers <dcttools@example.org>"
  CACHE STRING "The maintainer the .deb names")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Copies a text with CR LF line ends, for the Windows folder.
function(dct_crlf_copy source target)
  file(READ "${PROJECT_SOURCE_DIR}/${source}" text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${PROJECT_BINARY_DIR}/windows/${target}" "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${source}")
  install(FILES "${PROJECT_BINARY_DIR}/windows/${target}" DESTINATION . COMPONENT texts)
endfunction()

# Every package holds the one-file web page of a web build: players without
# a program they may run have nothing else. A package build (DCT_PACKAGE)
# without it is an error, and cpack refuses in any build that lacks it,
# unless it is turned off by name.
set(DCT_PACKAGE_WEB_PAGE "" CACHE STRING
  "The built dcttools.html (build-web/web/dcttools.html) that every package holds, or OFF for packages without it")
set(dct_page_howto "build the page first (sudo apt-get install emscripten; \
NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web && cmake --build build-web -j, see docs/web.md), \
then configure this build again with -DDCT_PACKAGE_WEB_PAGE=${PROJECT_SOURCE_DIR}/build-web/web/dcttools.html; \
-DDCT_PACKAGE_WEB_PAGE=OFF makes packages without the page. sh tools/release.sh makes every release file, the page in each.")
# dct_page is the page to install, or empty; cpack refuses when it is missing.
set(dct_page "")
set(dct_page_missing no)
string(TOUPPER "${DCT_PACKAGE_WEB_PAGE}" dct_page_mode)
if(dct_page_mode STREQUAL "OFF")
  # Packages without the page, as asked by name.
elseif(DCT_PACKAGE_WEB_PAGE STREQUAL "")
  if(DCT_PACKAGE)
    message(FATAL_ERROR "DCT_PACKAGE is ON but no web page is given, and every package holds it: ${dct_page_howto}")
  endif()
  set(dct_page_missing yes)
elseif(NOT EXISTS "${DCT_PACKAGE_WEB_PAGE}" OR IS_DIRECTORY "${DCT_PACKAGE_WEB_PAGE}")
  message(FATAL_ERROR "DCT_PACKAGE_WEB_PAGE names no file: ${DCT_PACKAGE_WEB_PAGE}")
else()
  set(dct_page "${DCT_PACKAGE_WEB_PAGE}")
endif()

if(WIN32)
  if(dct_page)
    install(FILES "${dct_page}" DESTINATION . RENAME dcttools.html COMPONENT texts)
  endif()
  # For players at a Windows prompt: plain text, the commands as typed there.
  dct_crlf_copy(docs/README-windows.txt README.txt)
  dct_crlf_copy(docs/format.md format.txt)
  dct_crlf_copy(examples/words.txt words.txt)
  dct_crlf_copy(CHANGELOG.md CHANGELOG.txt)
  dct_crlf_copy(LICENSE LICENSE.txt)
  dct_crlf_copy(NOTICE NOTICE.txt)
  set(CPACK_GENERATOR ZIP)
  set(dct_package_components programs texts)
  set(CPACK_SYSTEM_NAME windows-${CMAKE_SYSTEM_PROCESSOR})
else()
  set(man_pages Wordkiln.1 Wordsift.1 wordhook.1)
  list(TRANSFORM man_pages PREPEND man/ OUTPUT_VARIABLE man_sources)
  install(FILES ${man_sources} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT man)
  install(FILES README.md docs/format.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT texts)
  install(FILES examples/words.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT texts)
  # The guides the README links to, where its links find them.
  install(FILES docs/building.md docs/packages.md docs/other-systems.md docs/web.md docs/benchmarks.md
                docs/checks.md docs/format.md docs/summary.md docs/web.png docs/web-phone.png
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT texts)
  install(FILES LICENSE NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT license)
  if(dct_page)
    install(FILES "${dct_page}" DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME dcttools.html COMPONENT texts)
  endif()

  # The .deb's own files, as Debian has them: man pages and changelog
  # compressed without a time stamp, the licence in Debian's copyright format.
  set(deb ${PROJECT_BINARY_DIR}/debian)
  # A text as a field's continuation lines: each line indented, a blank one as " .".
  function(dct_copyright_text file variable)
    file(READ ${PROJECT_SOURCE_DIR}/${file} text)
    string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
    string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
    string(REPLACE "\n" "\n " text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
  endfunction()
  dct_copyright_text(LICENSE license)
  # Wordkiln's table of common English words is made from SCOWL, under its own notice.
  dct_copyright_text(NOTICE notice)
  file(WRITE ${deb}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n\n"
    "Files: *\nCopyright: 2026 Marrowfen\nLicense: Expat\n ${license}\n\n"
    "Files: builder/generated/english_data.cpp\nCopyright: 2000-2011 Kevin Atkinson\nLicense: SCOWL\n ${notice}\n")
  # The Debian changelog's one entry carries the date of this version's entry
  # in CHANGELOG.md, which must be there.
  file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md entry
    REGEX "^## ${PROJECT_VERSION} \\([0-9]+-[0-9]+-[0-9]+\\)$")
  if(NOT entry MATCHES "\\(([0-9]+)-([0-9]+)-([0-9]+)\\)")
    message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${PROJECT_VERSION} (YYYY-MM-DD)\"")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "${CMAKE_MATCH_2} + 0")
  math(EXPR day "${CMAKE_MATCH_3} + 0")
  # The day of the week, by Sakamoto's method.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  list(GET months ${index} month)
  set(y ${year})
  if(index LESS 2)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  list(GET weekdays ${weekday} weekday)
  file(WRITE ${deb}/changelog
    "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${PROJECT_VERSION}: see CHANGELOG.md beside this file.\n\n"
    " -- ${DCT_MAINTAINER}  ${weekday}, ${day} ${month} ${year} 12:00:00 +0000\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  set(compressed)
  foreach(source ${man_sources} ${deb}/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${deb}/gz/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${deb}/gz/${name}
      COMMAND gzip -9nf ${deb}/gz/${name}
      DEPENDS ${source} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
    list(APPEND compressed ${deb}/gz/${name}.gz)
  endforeach()
  add_custom_target(deb_files ALL DEPENDS ${compressed})
  list(TRANSFORM man_pages PREPEND ${deb}/gz/ OUTPUT_VARIABLE deb_man)
  list(TRANSFORM deb_man APPEND .gz)
  install(FILES ${deb_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${deb}/copyright ${deb}/gz/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT deb EXCLUDE_FROM_ALL)

  # The .tar.gz is for any Linux, so its programs are static; the .deb is
  # Debian's kind, linked to the system's libraries, and for this machine.
  set(dct_makes_tgz no)
  set(dct_makes_deb no)
  if(DCT_STATIC)
    set(CPACK_GENERATOR TGZ)
    set(dct_makes_tgz yes)
  elseif(NOT CMAKE_CROSSCOMPILING)
    set(CPACK_GENERATOR DEB)
    set(dct_makes_deb yes)
  else()
    # Named, so that cpack says why it makes none, rather than CPack's defaults.
    set(CPACK_GENERATOR TGZ)
  endif()
  set(dct_package_components programs texts man license)
  set(dct_deb_components programs texts deb)
  string(TOLOWER ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR} CPACK_SYSTEM_NAME)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR Marrowfen)
set(CPACK_PACKAGE_CONTACT ${DCT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tools for the dictionary file of the DOS game SCRABBLE.EXE")
set(CPACK_PACKAGE_DESCRIPTION "Wordkiln turns a plain word list into the packed dictionary file (.dct)
of the 40148-byte DOS game SCRABBLE.EXE, Wordsift lists the words of such
a file as text, and wordhook writes a dictionary file name into the game's
executable so that the game loads that file.")
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_ARCHIVE_THREADS 1)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Each generator takes its own components into one package (see the file).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackComponents.cmake)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CPackComponents.cmake CONTENT [[
# Written by cmake/packaging.cmake: the components each generator packs,
# and the packages this build must not make.
cmake_policy(VERSION 3.25)
if("@dct_page_missing@" STREQUAL "yes")
  message(FATAL_ERROR "No package without the web page dcttools.html, which every package holds: @dct_page_howto@")
endif()
if(CPACK_GENERATOR STREQUAL "TGZ" AND "@dct_makes_tgz@" STREQUAL "no")
  message(FATAL_ERROR "The .tar.gz is made from a static build, so that it runs on any Linux: \
configure a build of its own with -DDCT_STATIC=ON (docs/packages.md)")
endif()
if(CPACK_GENERATOR STREQUAL "DEB" AND "@dct_makes_deb@" STREQUAL "no")
  message(FATAL_ERROR "The .deb is made from a native build without DCT_STATIC, linked to Debian's libraries (docs/packages.md)")
endif()
set(components "@dct_package_components@")
if(CPACK_GENERATOR STREQUAL "DEB")
  set(components "@dct_deb_components@")
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS)
foreach(component ${components})
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "@PROJECT_BINARY_DIR@" "@PROJECT_NAME@" ${component} /)
endforeach()
]] @ONLY)
include(CPack)
