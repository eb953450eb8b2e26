; The Windows installer, Tamblo-VERSION-setup.exe, built by makensis on
; Linux (MakeInstaller.cmake) from the files of the zip. Defines given by
; the build: VERSION, OUTFILE, ICON, PAYLOAD (the generated payload.nsh:
; the files, and X64 when the 64-bit binaries are in).
;
; Without elevation it installs for the current user, in
; %LOCALAPPDATA%\Programs\Tamblo, with its keys in HKCU; started elevated it
; installs for all users (Program Files, HKLM), unless given /CurrentUser.
; On 64-bit Windows the 64-bit program is installed when the installer has
; it. A second run installs over the first, in its folder. /S is silent,
; /D=FOLDER (last on the command line) chooses the folder.
;
; The uninstaller removes the files, the shortcut and the keys it made, one
; by one, and no folder or key that still holds something it did not make.

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
; Never asks for elevation: a user without administrator rights installs for themselves.
RequestExecutionLevel user

!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh
!include MUI2.nsh
!include "${PAYLOAD}"

!define PRODUCT "Tamblo"
!define PUBLISHER "The Tamblo developers"
!define PROGID "Tamblo.Archive"
!define UNINSTALL_PARENT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_PARENT}\Tamblo"
!define CLASSES "Software\Classes"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION}"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "${PRODUCT} Setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey LegalCopyright "Copyright (C) 2026-2027 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tamblo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Tamblo"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var AllUsers       ; "1": for all users (HKLM, Program Files)
Var Native64       ; "1": the 64-bit binaries go in
; What the first install made on a fresh profile besides its own, so that
; the uninstaller removes it (when empty) then and only then: "1" each.
Var MadeFolder        ; the folder above the program's (%LOCALAPPDATA%\Programs)
Var MadeApplications  ; Software\Classes\Applications
Var MadeUninstall     ; the Uninstall key that holds the entry

; Elevated or not: the process token's TokenElevation (20), "1" for an
; administrator's full token. A limited one, as an administrator gets by
; default under UAC, is "0", as is any token the question fails on.
!macro IsElevated result
  System::Call 'advapi32::OpenProcessToken(p -1, i 0x8, *p .r8) i .r9'
  StrCpy ${result} 0
  ${If} $9 != 0
    System::Call 'advapi32::GetTokenInformation(p r8, i 20, *i .r7, i 4, *i .r6) i .r9'
    ${If} $9 != 0
    ${AndIf} $7 != 0
      StrCpy ${result} 1
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r8)'
  ${EndIf}
!macroend

; $0: "1" when the key is not there.
!macro IsMissingKey key
  ClearErrors
  EnumRegKey $0 SHCTX "${key}" 0
  ${If} ${Errors}
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
!macroend

; A note for the uninstaller, kept from the first install over later ones.
!macro KeepFirst name value
  ClearErrors
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "${name}"
  ${If} ${Errors}
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "${name}" ${value}
  ${EndIf}
!macroend

; The keys of all users live in the 64-bit view on 64-bit Windows, whichever
; program is installed; the current user's are shared by both views.
!macro UseMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

Function .onInit
  ${GetParameters} $R0
  !insertmacro IsElevated $AllUsers
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  !insertmacro UseMode
  StrCpy $Native64 0
  !ifdef X64
    ${If} ${RunningX64}
      StrCpy $Native64 1
    ${EndIf}
  !endif
  ; /D= fills $INSTDIR before this runs; else the earlier install's folder, else the default.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
    ${AndIf} $Native64 == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${ElseIf} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

; An extension opened by our type: listed among the programs that open it,
; and its default only when no other program has it, for this user or for
; all (asked of both hives: not every HKCR merges the user's classes in).
!macro RegisterExtension extension
  WriteRegNone SHCTX "${CLASSES}\${extension}\OpenWithProgids" "${PROGID}"
  ReadRegStr $0 HKCU "${CLASSES}\${extension}" ""
  ReadRegStr $1 HKLM "${CLASSES}\${extension}" ""
  ${If} $0 == ""
  ${AndIf} $1 == ""
    WriteRegStr SHCTX "${CLASSES}\${extension}" "" "${PROGID}"
  ${EndIf}
!macroend

!macro UnregisterExtension extension
  DeleteRegValue SHCTX "${CLASSES}\${extension}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "${CLASSES}\${extension}\OpenWithProgids"
  ReadRegStr $0 SHCTX "${CLASSES}\${extension}" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "${CLASSES}\${extension}" ""
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "${CLASSES}\${extension}"
!macroend

Section
  ${GetParent} "$INSTDIR" $R1
  StrCpy $MadeFolder 0
  ${IfNot} ${FileExists} "$R1\*.*"
    StrCpy $MadeFolder 1
  ${EndIf}
  !insertmacro IsMissingKey "${CLASSES}\Applications"
  StrCpy $MadeApplications $0
  !insertmacro IsMissingKey "${UNINSTALL_PARENT}"
  StrCpy $MadeUninstall $0
  SetOutPath "$INSTDIR"
  ${If} $Native64 == 1
    !insertmacro TAMBLO_INSTALL_X64
  ${Else}
    !insertmacro TAMBLO_INSTALL_X86
  ${EndIf}
  !insertmacro TAMBLO_INSTALL_DOCS
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Tamblo.exe"

  WriteRegStr SHCTX "${CLASSES}\${PROGID}" "" "RAR archive"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\Tamblo.exe,0"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell" "" "open"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open" "" "Open with Tamblo"
  WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\Tamblo.exe" "%1"'
  ; Volumes named .part1.rar, .part2.rar ... are .rar files; .r00 is the old naming's second volume.
  !insertmacro RegisterExtension ".rar"
  !insertmacro RegisterExtension ".r00"
  ; What "Open with" lists the program under.
  WriteRegStr SHCTX "${CLASSES}\Applications\Tamblo.exe" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "${CLASSES}\Applications\Tamblo.exe\SupportedTypes" ".rar" ""
  WriteRegStr SHCTX "${CLASSES}\Applications\Tamblo.exe\SupportedTypes" ".r00" ""
  WriteRegStr SHCTX "${CLASSES}\Applications\Tamblo.exe\shell\open\command" "" '"$INSTDIR\Tamblo.exe" "%1"'

  ${If} $AllUsers == 1
    StrCpy $R0 " /AllUsers"
  ${Else}
    StrCpy $R0 ""
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tamblo.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"$R0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe"$R0 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  !insertmacro KeepFirst "TambloMadeFolder" $MadeFolder
  !insertmacro KeepFirst "TambloMadeApplications" $MadeApplications
  !insertmacro KeepFirst "TambloMadeUninstall" $MadeUninstall

  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
  ${GetParameters} $R0
  StrCpy $AllUsers 0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    ; Removing what all users share needs the administrator's rights: asked for once.
    !insertmacro IsElevated $R2
    ${If} $R2 == 0
      ExecShell "runas" "$EXEPATH" "$R0 _?=$INSTDIR"
      Quit
    ${EndIf}
  ${EndIf}
  !insertmacro UseMode
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $MadeFolder SHCTX "${UNINSTALL_KEY}" "TambloMadeFolder"
  ReadRegDWORD $MadeApplications SHCTX "${UNINSTALL_KEY}" "TambloMadeApplications"
  ReadRegDWORD $MadeUninstall SHCTX "${UNINSTALL_KEY}" "TambloMadeUninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\Tamblo.exe"
  Delete "$INSTDIR\unrar.dll"
  !insertmacro TAMBLO_REMOVE_DOCS
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ${If} $MadeFolder == 1
    ${GetParent} "$INSTDIR" $R1
    RMDir "$R1"
  ${EndIf}

  DeleteRegKey SHCTX "${CLASSES}\${PROGID}"
  !insertmacro UnregisterExtension ".rar"
  !insertmacro UnregisterExtension ".r00"
  DeleteRegKey SHCTX "${CLASSES}\Applications\Tamblo.exe"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${If} $MadeApplications == 1
    DeleteRegKey /ifempty SHCTX "${CLASSES}\Applications"
  ${EndIf}
  ${If} $MadeUninstall == 1
    DeleteRegKey /ifempty SHCTX "${UNINSTALL_PARENT}"
  ${EndIf}

  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd
