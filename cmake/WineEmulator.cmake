# The Windows build's programs run here under Wine: CTest starts each test program through
# tests/windows/wine-run, which finds the DLLs of MinGW's C++ runtime and of the cache's Qt
# through WINEPATH. The test lists are read when the tests run, not at build time, so building
# never starts Wine (and never makes a Wine prefix in the home folder).
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

function(figuretas_windows_dll_folder out file)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "MinGW's ${file} is not where its compiler says (${found})")
    endif()
    get_filename_component(folder "${found}" DIRECTORY)
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# MinGW's runtime: libstdc++-6.dll and libgcc_s_seh-1.dll beside the compiler, winpthread's
# in the sysroot. The program links them as Qt's own DLLs do, so one copy serves all.
figuretas_windows_dll_folder(figuretas_cxx_runtime libstdc++-6.dll)
figuretas_windows_dll_folder(figuretas_thread_runtime libwinpthread-1.dll)
set(FIGURETAS_WINDOWS_RUNTIME_DLLS
    ${figuretas_cxx_runtime}/libstdc++-6.dll
    ${figuretas_cxx_runtime}/libgcc_s_seh-1.dll
    ${figuretas_thread_runtime}/libwinpthread-1.dll)
set(figuretas_dll_folders ${figuretas_cxx_runtime} ${figuretas_thread_runtime})
if(FIGURETAS_WINDOWS_DEPS)
    list(APPEND figuretas_dll_folders ${FIGURETAS_WINDOWS_DEPS}/qt/bin ${FIGURETAS_WINDOWS_DEPS}/sdl2/bin)
endif()
set(figuretas_winepath "")
foreach(folder ${figuretas_dll_folders})
    string(REPLACE "/" "\\" folder "Z:${folder}")
    string(APPEND figuretas_winepath "${folder};")
endforeach()
set(FIGURETAS_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${FIGURETAS_WINE_RUN} CONTENT [=[
#!/bin/sh
WINEPATH='@figuretas_winepath@' exec sh '@CMAKE_CURRENT_LIST_DIR@/../tests/windows/wine-run' "$@"
]=] @ONLY)
file(CHMOD ${FIGURETAS_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FIGURETAS_WINE_RUN})
