# Runs at install time: links bin/figuretas to the installed program, by a relative path so
# that the link still leads to it wherever the tree is staged or moved. CMAKE_INSTALL_PREFIX
# here is the prefix of this install.
foreach(kind BINDIR PROGRAMDIR)
    set(dir "${FIGURETAS_INSTALL_${kind}}")
    if(NOT IS_ABSOLUTE "${dir}")
        set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    set(FIGURETAS_${kind} "${dir}")
endforeach()
file(RELATIVE_PATH program_from_bindir "${FIGURETAS_BINDIR}" "${FIGURETAS_PROGRAMDIR}/FIGURETAS")
set(link "$ENV{DESTDIR}${FIGURETAS_BINDIR}/figuretas")
message(STATUS "Installing: ${link} -> ${program_from_bindir}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${FIGURETAS_BINDIR}")
file(REMOVE "${link}")
file(CREATE_LINK "${program_from_bindir}" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
