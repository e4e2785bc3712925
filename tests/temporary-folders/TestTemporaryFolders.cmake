# Every ctest run gives its tests a temporary folder of its own (TMPDIR) instead of the
# system's: a test that leaves something behind, one that ends without its clean-up (a death
# test's child, a test that crashes) and one that CTest kills at its time limit leave it there,
# and the folder goes when the run has ended. `make test` checks and removes it at once
# (end-test-runs); any other run's folder goes when the next run in the same build tree starts,
# or, when it lies outside the tree, as soon as the run's ctest has ended (start-test-run).
#
# CTest runs the file written here while it reads the list of tests, in its own process, so
# the TMPDIR set there is inherited by every test it then starts.
set(figuretas_test_runs "${CMAKE_BINARY_DIR}/test-runs")
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/TestTemporaryFolder.cmake" CONTENT [=[
execute_process(COMMAND sh "@CMAKE_CURRENT_LIST_DIR@/start-test-run" "@figuretas_test_runs@"
    OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "cannot make the tests' temporary folder in @figuretas_test_runs@")
endif()
set(ENV{TMPDIR} "${folder}")
]=] @ONLY)
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES
    "${CMAKE_BINARY_DIR}/TestTemporaryFolder.cmake")
