# Installs the build into a fresh prefix, checks what lands where, and runs
# the installed programs through a round trip on the sample list.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(file ${BINDIR}/Wordkiln ${BINDIR}/Wordsift ${BINDIR}/wordhook
             ${MANDIR}/man1/Wordkiln.1 ${MANDIR}/man1/Wordsift.1 ${MANDIR}/man1/wordhook.1
             ${DOCDIR}/README.md ${DOCDIR}/format.md ${DOCDIR}/CHANGELOG.md ${DOCDIR}/LICENSE
             ${DOCDIR}/NOTICE
             ${DOCDIR}/examples/words.txt ${DOCDIR}/docs/building.md ${DOCDIR}/docs/web.png)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

function(expect_run expected_status expected_out expected_err)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status OR NOT out STREQUAL expected_out OR NOT err STREQUAL expected_err)
    message(FATAL_ERROR "${ARGN}\nstatus ${status}, output [${out}], errors [${err}]")
  endif()
endfunction()

set(bin "${PREFIX}/${BINDIR}")
expect_run(0 "Encoding complete!\n" "" "${bin}/Wordkiln" "${SOURCE_DIR}/examples/words.txt" "${PREFIX}/words.dct")
set(headers "")
foreach(length RANGE 2 15)
  string(APPEND headers "== Words of length ${length} ==\n")
endforeach()
expect_run(0 "${headers}" "Done." "${bin}/Wordsift" "${PREFIX}/words.dct" "${PREFIX}/listing.txt")
expect_run(0 "Encoding complete!\n" "" "${bin}/Wordkiln" "${PREFIX}/listing.txt" "${PREFIX}/again.dct")
file(SHA256 "${PREFIX}/words.dct" first)
file(SHA256 "${PREFIX}/again.dct" again)
if(NOT first STREQUAL again)
  message(FATAL_ERROR "the installed programs' round trip changed the dictionary")
endif()
expect_run(1 "Usage: wordhook SCRABBLE.EXE example.dct\n" "" "${bin}/wordhook")
file(REMOVE_RECURSE "${PREFIX}")
