# Runs at install time: writes the launcher with the installed folders filled in and
# installs it next to the program. CMAKE_INSTALL_PREFIX here is the prefix of this install.
foreach(kind BINDIR DATADIR)
    set(dir "${FIGURETAS_INSTALL_${kind}}")
    if(NOT IS_ABSOLUTE "${dir}")
        set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    set(FIGURETAS_${kind} "${dir}")
endforeach()
set(FIGURETAS_DATADIR "${FIGURETAS_DATADIR}/figuretas")

configure_file("${FIGURETAS_LAUNCHER_SOURCE}" "${FIGURETAS_LAUNCHER_STAGING}/figuretas" @ONLY)
file(INSTALL "${FIGURETAS_LAUNCHER_STAGING}/figuretas"
    DESTINATION "${FIGURETAS_BINDIR}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
