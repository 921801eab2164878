# Runs tools/make-letter-data.py into the build folder and compares its output
# with the committed tables, byte for byte. Skipped where Python is missing or
# its Unicode data is not the version the committed tables came from, since
# another version may rightly differ.
if(NOT PYTHON)
  message("skipped: python3 was not found when configuring")
  return()
endif()
file(STRINGS "${COMMITTED}" made_from REGEX "Unicode Character Database [0-9.]+ " LIMIT_COUNT 1)
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" committed_version "${made_from}")
execute_process(COMMAND "${PYTHON}" -c "import unicodedata; print(unicodedata.unidata_version)"
  OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PYTHON} failed with status ${status}")
endif()
if(NOT version STREQUAL committed_version)
  message("skipped: ${COMMITTED} comes from Unicode ${committed_version}, ${PYTHON} has Unicode ${version}")
  return()
endif()
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" --output "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed with status ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${COMMITTED}" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${SCRIPT} makes (see ${OUTPUT}): "
                      "run it and commit the result")
endif()
