; The setup program for car-PC owners: dist/tachora-<version>-windows-x64-setup.exe.
; Built by the `setup` target of the Windows build (makensis runs on the build machine):
;   makensis -DVERSION=0.1 -DSTAGE=<installed tree> -DFILES=<file list> -DOUTFILE=<exe> tachora.nsi
;
; The program goes to Program Files; the user's files (Tachora.ini, ELM.ini, Tachora.cds, the
; traces) live in the per-user data directory %LOCALAPPDATA%\tachora, because every shortcut and
; the start with Windows run the program with --data-dir. A front-end that starts Tachora uses
; the fixed path "%ProgramFiles%\Tachora\tachora.exe" --data-dir.
;
; Silent mode for scripted car-PC images:
;   setup.exe /S [/AUTOSTART] [/D=C:\path]      install (with the start with Windows)
;   uninstall.exe /S [/REMOVEDATA]              uninstall (also removing the user's trips)
; Without /REMOVEDATA, and unless its box is ticked, the uninstaller leaves the user's files.

; A 64-bit setup program: the program is x64 only, and Wine without its 32-bit part (as on the
; build machine) runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef VERSION4
  !define VERSION4 "${VERSION}.0.0"
!endif
!ifndef STAGE
  !error "STAGE (the installed tree) is not defined"
!endif
!ifndef FILES
  !error "FILES (the list of the installed tree) is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "tachora-${VERSION}-windows-x64-setup.exe"
!endif

!define PRODUCT "Tachora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tachora"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define DATA_DIR_NAME "tachora"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\tachora.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--data-dir"

!insertmacro MUI_PAGE_WELCOME
; The licence page shows the GPL itself; copyright.txt (the notice) is installed beside it.
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString SecProgram ${LANG_ENGLISH} "Tachora (the program)"
LangString SecProgram ${LANG_RUSSIAN} "Tachora (программа)"
LangString SecMenu ${LANG_ENGLISH} "Start menu entry"
LangString SecMenu ${LANG_RUSSIAN} "Ярлык в меню «Пуск»"
LangString SecAutostart ${LANG_ENGLISH} "Start with Windows"
LangString SecAutostart ${LANG_RUSSIAN} "Запускать вместе с Windows"
LangString UnSecProgram ${LANG_ENGLISH} "Tachora (the program)"
LangString UnSecProgram ${LANG_RUSSIAN} "Tachora (программа)"
LangString UnSecData ${LANG_ENGLISH} "Also my trips and settings"
LangString UnSecData ${LANG_RUSSIAN} "Также мои поездки и настройки"

Section "!$(SecProgram)" SecProgramId
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Tachora developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tachora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(SecMenu)" SecMenuId
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\tachora.exe" "--data-dir" \
    "$INSTDIR\tachora.exe" 0
SectionEnd

; Off unless ticked or /AUTOSTART.
Section /o "$(SecAutostart)" SecAutostartId
  WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\tachora.exe" --data-dir'
SectionEnd

Section "!un.$(UnSecProgram)" UnSecProgramId
  SectionIn RO
  SetShellVarContext all
  DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  ; Only the files the setup program put there: a folder chosen by the user may hold others.
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; Off unless ticked or /REMOVEDATA.
Section /o "un.$(UnSecData)" UnSecDataId
  SetShellVarContext current
  RMDir /r "$LOCALAPPDATA\${DATA_DIR_NAME}"
SectionEnd

; The command-line switches of the silent mode select their sections.
Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    SectionGetFlags ${SecAutostartId} $2
    IntOp $2 $2 | ${SF_SELECTED}
    SectionSetFlags ${SecAutostartId} $2
  ${EndIf}
FunctionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEDATA" $1
  ${IfNot} ${Errors}
    SectionGetFlags ${UnSecDataId} $2
    IntOp $2 $2 | ${SF_SELECTED}
    SectionSetFlags ${UnSecDataId} $2
  ${EndIf}
FunctionEnd
