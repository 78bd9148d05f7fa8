# Writes the build's version text. Runs at every build so a new commit is picked up; the output
# is rewritten only when it changes, so nothing recompiles otherwise.
# In: SOURCE_DIR, VERSION, BUILD (may be empty), TEMPLATE, OUTPUT.
if(BUILD STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=10 HEAD
            WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE BUILD
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            set(BUILD "")
        endif()
    endif()
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
