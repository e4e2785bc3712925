; The Windows installer, in Spanish. packaging/windows/make-packages runs makensis with:
;   VERSION   the program's version
;   STAGE     the program folder laid out by `cmake --install` (Windows path separators)
;   FILES     the generated lists of that folder: FILES\install.nsh and FILES\uninstall.nsh
;   OUTFILE   the installer to write
;
; Run by a user, it installs for that user alone, into the user's own programs folder
; (%LOCALAPPDATA%\Programs\Figuretas), with no administrator rights; run as an administrator,
; it installs for every user, into Program Files. /CurrentUser or /AllUsers chooses, and /S
; installs silently, as a school's administrator deploys it to a room. Uninstalling removes
; exactly the files it installed and the folders they made, and never the drawings.

Unicode true
; A 64-bit installer: Windows 10 and 11 run it, and so does a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!define PRODUCT "Figuretas"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Figuretas"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Su cuenta no tiene permiso para instalar ${PRODUCT} para todos los usuarios de este equipo."
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "${PRODUCT} necesita permisos de administrador."
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "${PRODUCT} necesita al menos permisos de usuario avanzado."
!include MultiUser.nsh
!include MUI2.nsh

!define MUI_ICON "${STAGE}\figuretas.ico"
!define MUI_UNICON "${STAGE}\figuretas.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\FIGURETAS.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Figuretas"
    SetOutPath "$INSTDIR"
    !include "${FILES}\install.nsh"
    ; The program makes each user's working folder itself, in the user's local application
    ; data, and saves the drawings in the user's Pictures\FIGURETAS; nothing of it lies here.
    WriteUninstaller "$INSTDIR\Desinstalar.exe"

    ; The shortcut starts the program in its own folder, from where it finds its pictures.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\FIGURETAS.exe" "" "$INSTDIR\FIGURETAS.exe" 0

    ; Windows' list of installed programs, for this user or for all (SHCTX follows the mode).
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\FIGURETAS.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Desinstalar.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Desinstalar.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ; Only the installed files by name, then their folders where they are empty: a folder that
    ; holds anything else (the user's drawings) stays with it.
    !include "${FILES}\uninstall.nsh"
    RMDir "$INSTDIR\bases"
    Delete "$INSTDIR\Desinstalar.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
