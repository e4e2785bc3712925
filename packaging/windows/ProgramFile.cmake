# The Windows program file: a window program with no console, with its icon, its manifest
# (per-monitor DPI awareness, no administrator rights, long paths) and its version, all built
# into FIGURETAS.exe by windres.
set(figuretas_windows_packaging ${CMAKE_CURRENT_LIST_DIR})

function(figuretas_windows_program target)
    set(icon ${CMAKE_BINARY_DIR}/figuretas.ico)
    set(pictures
        ${CMAKE_SOURCE_DIR}/src/resources/icon32.png
        ${CMAKE_SOURCE_DIR}/src/resources/icon48.png
        ${CMAKE_SOURCE_DIR}/src/resources/icon128.png
        ${CMAKE_SOURCE_DIR}/src/resources/icon256.png)
    if(NOT TARGET figuretas_windows_icon)
        add_custom_command(OUTPUT ${icon}
            COMMAND python3 ${figuretas_windows_packaging}/make-icon.py ${icon} ${pictures}
            DEPENDS ${figuretas_windows_packaging}/make-icon.py ${pictures}
            COMMENT "The program's Windows icon")
        add_custom_target(figuretas_windows_icon DEPENDS ${icon})
        set(FIGURETAS_ICON ${icon})
        set(FIGURETAS_MANIFEST ${figuretas_windows_packaging}/FIGURETAS.manifest)
        configure_file(${figuretas_windows_packaging}/FIGURETAS.rc.in ${CMAKE_BINARY_DIR}/FIGURETAS.rc @ONLY)
        set_source_files_properties(${CMAKE_BINARY_DIR}/FIGURETAS.rc PROPERTIES
            OBJECT_DEPENDS "${icon};${FIGURETAS_MANIFEST}")
    endif()
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/FIGURETAS.rc)
    add_dependencies(${target} figuretas_windows_icon)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    # SDL2.dll is loaded from the program's own folder alone, so the built program finds it
    # there too.
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    file(COPY ${FIGURETAS_WINDOWS_DEPS}/sdl2/bin/SDL2.dll DESTINATION ${folder})
endfunction()
