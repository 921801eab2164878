# Runs tools/make-english-data.py on the installed scowl word lists into the
# build folder and compares its output with the committed tables, byte for
# byte. Skipped where the lists or Python are missing.
if(NOT IS_DIRECTORY "${SCOWL_DIR}")
  message("skipped: the scowl word lists are not installed in ${SCOWL_DIR} (apt-get install scowl)")
  return()
endif()
if(NOT PYTHON)
  message("skipped: python3 was not found when configuring")
  return()
endif()
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" --scowl "${SCOWL_DIR}" --output "${OUTPUT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed with status ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${COMMITTED}" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${SCRIPT} makes of ${SCOWL_DIR} (see ${OUTPUT}): "
                      "run it with --output ${COMMITTED} and commit the result")
endif()
