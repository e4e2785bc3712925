# Runs at install time: writes the launcher with the installed folders filled in and
# installs it. CMAKE_INSTALL_PREFIX here is the prefix of this install.
foreach(kind BINDIR PROGRAMDIR DATADIR)
    set(dir "${FIGURETAS_INSTALL_${kind}}")
    if(NOT IS_ABSOLUTE "${dir}")
        set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    set(FIGURETAS_${kind} "${dir}")
endforeach()
set(FIGURETAS_PROGRAM "${FIGURETAS_PROGRAMDIR}/FIGURETAS")
set(FIGURETAS_DATA "${FIGURETAS_DATADIR}/figuretas")
# The same places seen from the launcher's folder, for a tree staged or moved elsewhere.
file(RELATIVE_PATH FIGURETAS_PROGRAM_FROM_LAUNCHER "${FIGURETAS_BINDIR}" "${FIGURETAS_PROGRAM}")
file(RELATIVE_PATH FIGURETAS_DATA_FROM_LAUNCHER "${FIGURETAS_BINDIR}" "${FIGURETAS_DATA}")
# The launcher holds each path between single quotes; a quote inside one is closed, escaped
# and reopened.
foreach(name PROGRAM DATA PROGRAM_FROM_LAUNCHER DATA_FROM_LAUNCHER)
    string(REPLACE "'" "'\\''" FIGURETAS_${name} "${FIGURETAS_${name}}")
endforeach()

configure_file("${FIGURETAS_LAUNCHER_SOURCE}" "${FIGURETAS_LAUNCHER_STAGING}/figuretas" @ONLY)
file(INSTALL "${FIGURETAS_LAUNCHER_STAGING}/figuretas"
    DESTINATION "${FIGURETAS_BINDIR}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
