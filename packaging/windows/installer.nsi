; The Windows installer: installs the staged program folder for the current
; user (without administrator rights) or for all users, adds a Start-menu
; entry and an uninstaller that is listed among the installed programs.
;
; Built by the windows_installer target of packaging/windows/CMakeLists.txt:
;   makensis -DSTAGE=<folder> -DVERSION=<x.y.z> -DFILE_VERSION=<x.yy.zzzz>
;            -DOUTFILE=<setup.exe> -DICON=<bmi.ico> installer.nsi
; with <folder>.files.nsh written from the same folder by UninstallList.cmake.
;
; Silent use: setup.exe /S [/CurrentUser | /AllUsers] [/D=<folder>]
; /D= comes last and unquoted, spaces and all (NSIS's rule); the folder it
; names is the program's folder in either mode, and the entry's
; InstallLocation. Without a mode, an update goes to the person's own
; installation when they have one, to the installation for all users only
; when they have none, and otherwise the program is installed for the
; current user.
; The uninstaller is registered as it is to be run, in place, so that whoever
; runs it gets its real exit code:
;   "<folder>\Uninstall.exe" /CurrentUser|/AllUsers [/S] _?=<folder>
;
; Exit codes, beside NSIS's own (0 done, 1 cancelled, 2 aborted):
;   3  a copy of the program runs; nothing was changed;
;   4  an installed file could not be removed (by the uninstaller, or when an
;      installation for all users replaced the person's own);
;   5  administrator rights were needed, for all users, and Windows did not
;      give them (the person declined, or has none to give): a silent run
;      ends with it and has changed nothing; interactively the installer
;      says so and goes back to the page that asks for whom, where "just for
;      me" can still be chosen.
;
; The installer starts with the rights of the person who starts it: an
; installation for the current user needs no administrator rights and writes
; nothing under HKEY_LOCAL_MACHINE. Only an installation for all users asks
; Windows for the rights, by starting itself again with them:
;   setup.exe <the same switches> /AllUsers /Elevated [/INSTDIR="<folder>"]
; and waits for that copy and ends with its exit code. NSIS takes /D= off the
; command line it hands the script, so the folder goes on as /INSTDIR=.
; /Elevated marks the copy so started: one that still lacks the rights ends
; with exit code 5 instead of asking again. The uninstaller does the same for
; an installation for all users.
;
; Moving to all users: once an installation for all users is in place, the
; same person's own installation goes (the files it listed, its uninstaller,
; its entry and its Start-menu entry), removed by the copy that runs as the
; person: an elevated copy may run under an administrator's account, whose
; HKEY_CURRENT_USER is not the person's. A running copy of it stops the
; installation beforehand, as below. The other way, an installation for all
; users stays when a person installs for themselves: removing it needs rights
; a standard user lacks.
;
; A running copy of the program (its mark, or its locked program file) stops
; both: interactively they ask for it to be closed, silently they end with
; exit code 3 and have changed nothing. Installing over an earlier
; installation first removes the files that installation listed, so nothing
; the new version dropped stays behind. Uninstalling removes everything the
; installer put in place, and the entry among the installed programs only
; once that is gone (exit code 4 otherwise); the uninstaller's own file, which
; Windows keeps while it runs, goes a moment after it has ended. The unit
; choice the program keeps in the registry is the user's, and stays; so do a
; user's own files in the program's folder, and any folder above it but the
; maker's own.
;
; Test builds (tests/windows/test_installer.py), for Wine, where every
; process has administrator rights: -DTEST_STANDARD_USER=granted makes the
; copy a person starts (no /Elevated) take itself for a standard user's, so
; that it goes the way a standard user's goes, through the elevated copy,
; which Wine starts with the rights; =declined makes Windows' answer to the
; request a refusal. Nothing else differs. What Wine cannot show: Windows'
; own prompt and refusal (ERROR_CANCELLED, or no rights to give), a real
; standard user's account type, and an elevated copy under another account.
; Hence any refusal counts as one, the elevated copy never asks again, and
; the person's own installation is found and removed only by the copy that
; runs as the person.

Unicode true
Target amd64-unicode
; One LZMA stream over every file, with a window larger than all of them
; together, so that what repeats from file to file (each DLL carries its own
; copy of the C++ library's parts) is found however far apart it lies.
; Unpacking needs the window's memory, 32 MB.
SetCompressor /SOLID lzma
SetCompressorDictSize 32

!define PRODUCT "Kelvane Inc. BMI/THR Calculator"
; The Start-menu entry's file name cannot hold "/": the program's other name.
!define SHORTCUT "Kelvane Inc. BMI & THR Calculator"
!define MAKER "Kelvane Inc."
; The maker's folder, which holds the program's folder by default and goes
; with it when nothing else is left in it.
!define MAKER_FOLDER "Kelvane"
!define EXE "kelvane-bmi.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KelvaneBmiCalculator"
; The named mutexes a running copy holds (src/platform/RunningMark.h), in the
; session's namespace ("Local\") and the global one ("Global\").
!define RUNNING_MARK "KelvaneBmiCalculatorRunning"
; The files and folders an installation put in place, kept in its folder.
!define FILE_LIST "Uninstall.lst"
!define EXIT_RUNNING 3
!define EXIT_FILES_LEFT 4
!define EXIT_NO_RIGHTS 5
!define /ifndef TEST_STANDARD_USER ""

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

; MultiUser's page offers both modes only at a level that allows all users;
; the level Windows is asked for is set after it, below. The mode is chosen
; here (ChooseMode, un.onInit), from the command line and the earlier
; installations, not by MultiUser's own rules.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${MAKER_FOLDER}\BMI Calculator"
; An earlier installation's folder is kept where the uninstaller's entry is,
; so an update goes to the same place.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
; Run each time a mode is set, after MultiUser has set the folder.
!define MULTIUSER_INSTALLMODE_FUNCTION KeepGivenFolder
!define MULTIUSER_INSTALLMODE_UNFUNCTION un.KeepGivenFolder
!define MULTIUSER_PAGE_CUSTOMFUNCTION_PRE InstallModePage
!define MULTIUSER_PAGE_CUSTOMFUNCTION_LEAVE InstallModeChosen
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh
!include TextFunc.nsh
!include StrFunc.nsh
${Using:StrFunc} StrStr
; No elevation asked at start (the manifest's asInvoker): see Elevate.
RequestExecutionLevel user

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${MAKER}"

; A file that cannot be written (a copy of the program that holds no mark)
; offers Retry and Cancel only; a silent installation then stops instead of
; going on without it.
AllowSkipFiles off

; "Admin" when this process has administrator rights.
Var Elevated
; "yes" in the copy that Elevate started (/Elevated).
Var Relaunched
; The command line without the program's name (nor /D= or _?=).
Var Parameters
; The installer: the folder named with /D= (or /INSTDIR=), "" when none.
; The uninstaller: the folder it was started for.
Var GivenFolder
; "yes" once Windows refused the rights asked for at the start: the page
; that asks for whom is shown after all.
Var Declined
; The first installed file that could not be removed.
Var Left
; The uninstaller: "yes" when it runs as the copy of itself that NSIS puts
; in the temporary folder when it is started other than in place.
Var TempCopy

!include "${STAGE}.files.nsh"

; -- both: the rights, a running copy, the folders --------------------------------

!macro SHARED_FUNCTIONS UN
; Sets $Elevated and $Relaunched. A copy started with /Elevated that still
; has no administrator rights (Windows started it without them) ends here
; with exit code 5, rather than asking for them again and again.
Function ${UN}ReadRights
  UserInfo::GetAccountType
  Pop $Elevated
  ${GetOptions} $Parameters "/Elevated" $0
  ${If} ${Errors}
    StrCpy $Relaunched ""
    !if "${TEST_STANDARD_USER}" != ""
      StrCpy $Elevated "User"
    !endif
  ${Else}
    StrCpy $Relaunched "yes"
    ${If} $Elevated != "Admin"
      MessageBox MB_OK|MB_ICONSTOP \
        "Windows started this copy without administrator rights, which are needed for all users." \
        /SD IDOK
      SetErrorLevel ${EXIT_NO_RIGHTS}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Starts this program again with administrator rights (Windows asks the
; person for them), with the same command line and the arguments in $0, and
; waits for it. $0: its exit code; "" when Windows did not start it: the
; person said no, or the rights could not be had (any refusal counts, not
; only the person's ERROR_CANCELLED).
Function ${UN}Elevate
  StrCpy $5 "$EXEPATH"
  StrCpy $6 "$Parameters $0"
  !if "${TEST_STANDARD_USER}" == "declined"
    StrCpy $2 0
  !else
    ; SHELLEXECUTEINFOW, 112 bytes, with SEE_MASK_NOCLOSEPROCESS (0x40);
    ; its padding spelled out.
    System::Call '*(i 112, i 0x40, p $HWNDPARENT, w "runas", w r5, w r6, p 0, i 1, i 0, p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0) p .r1'
    System::Call 'shell32::ShellExecuteExW(p r1) i .r2'
    System::Call '*$1(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r3)'
    System::Free $1
  !endif
  ${If} $2 = 0
    StrCpy $0 ""
    Return
  ${EndIf}
  HideWindow
  System::Call 'kernel32::WaitForSingleObject(p r3, i -1)'
  System::Call 'kernel32::GetExitCodeProcess(p r3, *i .r0)'
  System::Call 'kernel32::CloseHandle(p r3)'
FunctionEnd

; Whether a copy of the program runs, in $0 ("" when none): its mark, in the
; session for an installation for the current user, in every session for one
; for all users; or, for a copy that marks nothing, its program file in $1
; held open. A mark another user made and we may not open (error 5) counts.
Function ${UN}ProgramRunning
  StrCpy $2 "Local"
  StrCmp $MultiUser.InstallMode "AllUsers" 0 +2
  StrCpy $2 "Global"
  StrCpy $2 "$2\${RUNNING_MARK}"
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w r2) p .r0 ?e'
  Pop $3
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $0 "running"
    Return
  ${EndIf}
  StrCpy $0 ""
  ${If} $3 = 5
    StrCpy $0 "running"
  ${ElseIf} ${FileExists} "$1\${EXE}"
    ClearErrors
    FileOpen $3 "$1\${EXE}" a
    ${If} ${Errors}
      StrCpy $0 "running"
    ${Else}
      FileClose $3
    ${EndIf}
  ${EndIf}
FunctionEnd

; Waits until no copy of the program runs in folder $1: asks the person to
; close it, as often as they choose Retry. $0: "" once none runs; "running"
; when they chose Cancel, and at once in a silent run.
Function ${UN}WaitUntilClosed
  retry:
    Call ${UN}ProgramRunning
    StrCmp $0 "" 0 +2
    Return
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} is running.$\r$\n$\r$\nClose it, then choose Retry." \
      /SD IDCANCEL IDRETRY retry
FunctionEnd

; $R1: the folder above folder $R0 when it is the maker's own, else "". A
; folder of the person's own above the program's folder (D:\Apps) is theirs.
Function ${UN}MakersFolder
  ${GetParent} "$R0" $R1
  ${GetFileName} "$R1" $R2
  ${If} $R2 != "${MAKER_FOLDER}"
    StrCpy $R1 ""
  ${EndIf}
FunctionEnd

; Removes folder $R0 when it is empty, and then the maker's folder above it
; when that is empty too.
Function ${UN}RemoveFolderAndMakers
  RMDir "$R0"
  Call ${UN}MakersFolder
  ${If} $R1 != ""
    RMDir "$R1"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SHARED_FUNCTIONS ""
!insertmacro SHARED_FUNCTIONS "un."

; Ends the installer or uninstaller with exit code 3, having changed nothing,
; when a copy of the program runs in folder $1 and is not closed.
!macro BMI_STOP_IF_RUNNING UN
  Call ${UN}WaitUntilClosed
  ${If} $0 != ""
    DetailPrint "${PRODUCT} is running; nothing was changed."
    SetErrorLevel ${EXIT_RUNNING}
    Abort
  ${EndIf}
!macroend

; -- the installer ---------------------------------------------------------------

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "${PRODUCT} needs a 64-bit version of Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; Before MultiUser sets a folder of its own.
  StrCpy $GivenFolder $INSTDIR
  ${GetParameters} $Parameters
  ${GetOptions} $Parameters "/INSTDIR=" $0
  ${IfNot} ${Errors}
    StrCpy $GivenFolder $0
  ${EndIf}
  Call ReadRights
  !insertmacro MULTIUSER_INIT
  ${If} $Elevated != "Admin"
    ; Without the rights MultiUser offers the current user only; the page
    ; offers both (all users starts this again, elevated).
    StrCpy $MultiUser.Privileges "Admin"
  ${EndIf}
  Call ChooseMode
  ${If} $Elevated != "Admin"
  ${AndIf} $MultiUser.InstallMode == "AllUsers"
    ; Asked for on the command line, or a silent update of the
    ; installation for all users: at once. Otherwise when the page that asks
    ; for whom is left.
    ${GetOptions} $Parameters "/AllUsers" $0
    ${If} ${Errors}
    ${AndIfNot} ${Silent}
      Return
    ${EndIf}
    Call ElevateForAllUsers
    StrCpy $Declined "yes"
  ${EndIf}
FunctionEnd

; The mode named on the command line; without one, the person's own
; installation if they have one, else the installation for all users if
; there is one, else the current user.
Function ChooseMode
  ${GetOptions} $Parameters "/CurrentUser" $0
  ${IfNot} ${Errors}
    Call MultiUser.InstallMode.CurrentUser
    Return
  ${EndIf}
  ${GetOptions} $Parameters "/AllUsers" $0
  ${IfNot} ${Errors}
    Call MultiUser.InstallMode.AllUsers
    Return
  ${EndIf}
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallMode"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallMode"
  ${If} $0 == ""
  ${AndIf} $1 == "AllUsers"
    Call MultiUser.InstallMode.AllUsers
  ${Else}
    Call MultiUser.InstallMode.CurrentUser
  ${EndIf}
FunctionEnd

; MultiUser sets the folder whenever a mode is set (its default, or the
; earlier installation's); a folder the person named wins over both.
Function KeepGivenFolder
  ${If} $GivenFolder != ""
    StrCpy $INSTDIR $GivenFolder
  ${EndIf}
FunctionEnd

; For a person without administrator rights who installs for all users:
; starts this installer again with the rights (Elevate), then removes the
; person's own installation if the elevated copy succeeded, and ends with its
; exit code. A running copy of the person's own installation ends it first,
; with exit code 3 (it may be the only place one can be seen: its locked
; file, in a folder an elevated copy under another account does not know).
; Returns only when Windows did not give the rights and the run is not
; silent, having told the person; a silent run ends with exit code 5.
Function ElevateForAllUsers
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
    Call WaitUntilClosed
    ${If} $0 != ""
      SetErrorLevel ${EXIT_RUNNING}
      Quit
    ${EndIf}
  ${EndIf}
  StrCpy $0 "/AllUsers /Elevated"
  ${If} $GivenFolder != ""
    StrCpy $0 '$0 /INSTDIR="$GivenFolder"'
  ${EndIf}
  Call Elevate
  ${If} $0 == ""
    ${If} ${Silent}
      SetErrorLevel ${EXIT_NO_RIGHTS}
      Quit
    ${EndIf}
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Installing for anyone using this computer needs administrator rights, which Windows did not give.$\r$\n$\r$\nYou can install ${PRODUCT} just for yourself instead." \
      /SD IDOK
    Return
  ${EndIf}
  ${If} $0 = 0
    Call RemoveCurrentUserInstallation
    ${If} $Left != ""
      StrCpy $0 ${EXIT_FILES_LEFT}
    ${EndIf}
  ${EndIf}
  SetErrorLevel $0
  Quit
FunctionEnd

; A mode named on the command line is the person's choice already (and the
; elevated copy's), unless Windows refused the rights it needs.
Function InstallModePage
  ${If} $Declined != ""
    Return
  ${EndIf}
  ${GetOptions} $Parameters "/AllUsers" $0
  ${IfNot} ${Errors}
    Abort
  ${EndIf}
  ${GetOptions} $Parameters "/CurrentUser" $0
  ${IfNot} ${Errors}
    Abort
  ${EndIf}
FunctionEnd

Function InstallModeChosen
  ${If} $MultiUser.InstallMode == "AllUsers"
  ${AndIf} $Elevated != "Admin"
    ; The elevated copy shows the pages after this one; when Windows refuses
    ; the rights the person stays here, and may choose "just for me".
    Call ElevateForAllUsers
    Abort
  ${EndIf}
FunctionEnd

; The finish page's "Run": as the person who started the installer. The
; installer may run with administrator rights (for all users); the shell
; starts the program with the rights of the person's own session instead, so
; its first settings are not written with rights it never has again.
Function StartProgram
  ${If} $Elevated == "Admin"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${EXE}"'
  ${Else}
    Exec '"$INSTDIR\${EXE}"'
  ${EndIf}
FunctionEnd

; Removes from folder $R0 what the installation there listed in its file
; list; $Left: the first listed file that is still there, "" when none. The
; list goes only when nothing listed is left. A line naming anything outside
; the folder is passed over.
Function RemoveListedFiles
  StrCpy $Left ""
  IfFileExists "$R0\${FILE_LIST}" 0 done
  FileOpen $R1 "$R0\${FILE_LIST}" r
  ${Do}
    ClearErrors
    FileRead $R1 $R2
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${TrimNewLines} $R2 $R2
    ${StrStr} $R3 $R2 ".."
    ${StrStr} $R4 $R2 ":"
    StrCpy $R5 $R2 1
    ${If} $R2 == ""
    ${OrIf} $R3 != ""
    ${OrIf} $R4 != ""
    ${OrIf} $R5 == "\"
      ${Continue}
    ${EndIf}
    StrCpy $R5 $R2 1 -1
    ${If} $R5 == "\"
      RMDir "$R0\$R2"
    ${Else}
      Delete "$R0\$R2"
      ${If} ${FileExists} "$R0\$R2"
      ${AndIf} $Left == ""
        StrCpy $Left "$R0\$R2"
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $R1
  ${If} $Left == ""
    Delete "$R0\${FILE_LIST}"
  ${EndIf}
  done:
FunctionEnd

; An update replaces: what the earlier installation put in place goes
; before the new files come, so files the new version no longer has do not
; stay. Its folder is the one its entry names, which the person may have
; changed on the folder page or with /D=; an earlier folder left empty goes
; too.
Function RemoveEarlierInstallation
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
  ${AndIf} $R0 != $INSTDIR
    StrCpy $1 $R0
    !insertmacro BMI_STOP_IF_RUNNING ""
    Call RemoveListedFiles
    Delete "$R0\Uninstall.exe"
    Call RemoveFolderAndMakers
  ${EndIf}
  StrCpy $R0 $INSTDIR
  Call RemoveListedFiles
FunctionEnd

; Removes the current user's own installation, which the installation for
; all users now in place replaces (in the shell context of all users): the
; files it listed, its uninstaller and folder, its Start-menu entry and its
; entry. When one of its files cannot be removed its uninstaller and entry
; stay, as an uninstall leaves them, and the exit code is 4 ($Left names the
; file). Its files stay too when it is the folder the installation for all
; users went to.
Function RemoveCurrentUserInstallation
  StrCpy $Left ""
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == ""
    Return
  ${EndIf}
  ReadRegStr $R6 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != $R6
    Call RemoveListedFiles
    ${If} $Left == ""
    ${AndIf} ${FileExists} "$R0\${EXE}"
      ; An installation that listed nothing.
      StrCpy $Left "$R0\${EXE}"
    ${EndIf}
    ${If} $Left != ""
      DetailPrint "Could not remove $Left."
      MessageBox MB_OK|MB_ICONEXCLAMATION \
        "${PRODUCT} is installed for all users, but $Left of your own installation could not be removed; it may be in use.$\r$\n$\r$\nClose what uses it, then uninstall your own installation of ${PRODUCT}." \
        /SD IDOK
      SetErrorLevel ${EXIT_FILES_LEFT}
      Return
    ${EndIf}
    Delete "$R0\Uninstall.exe"
    Call RemoveFolderAndMakers
  ${EndIf}
  SetShellVarContext current
  Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
  SetShellVarContext all
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
FunctionEnd

Section "Program" SecProgram
  SectionIn RO
  StrCpy $1 $INSTDIR
  !insertmacro BMI_STOP_IF_RUNNING ""
  ; The person's own installation, which this one replaces, must not run
  ; either. The elevated copy leaves it to the copy that started it.
  ${If} $MultiUser.InstallMode == "AllUsers"
  ${AndIf} $Relaunched == ""
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != ""
      !insertmacro BMI_STOP_IF_RUNNING ""
    ${EndIf}
  ${EndIf}
  Call RemoveEarlierInstallation

  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  FileOpen $0 "$INSTDIR\${FILE_LIST}" w
  !insertmacro BMI_WRITE_FILE_LIST $0
  FileClose $0
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  ; SHCTX is HKLM for all users and HKCU for the current user.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  ; Run in place (_?=, last and unquoted): the process started is the one
  ; that does the work, so its exit code is the uninstall's.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  ${If} $MultiUser.InstallMode == "AllUsers"
  ${AndIf} $Relaunched == ""
    Call RemoveCurrentUserInstallation
  ${EndIf}
SectionEnd

; -- the uninstaller -------------------------------------------------------------

!macro BMI_REMOVE_FILE NAME
  Delete "$INSTDIR\${NAME}"
  ${If} ${FileExists} "$INSTDIR\${NAME}"
  ${AndIf} $Left == ""
    StrCpy $Left "$INSTDIR\${NAME}"
  ${EndIf}
!macroend

; MultiUser sets the folder from the entry of the mode it sets; the
; uninstaller removes the one it was started for.
Function un.KeepGivenFolder
  StrCpy $INSTDIR $GivenFolder
FunctionEnd

Function un.onInit
  SetRegView 64
  StrCpy $GivenFolder $INSTDIR
  ${GetParameters} $Parameters
  ; Started other than in place (from the folder, by hand), NSIS runs the
  ; uninstaller as a copy of itself in a folder ~nsu*.tmp of the temporary
  ; folder; that copy and folder go at the end as well.
  StrCpy $TempCopy ""
  ${GetParent} "$EXEDIR" $0
  ${GetFileName} "$EXEDIR" $1
  StrCpy $1 $1 4
  ${If} $EXEDIR != $INSTDIR
  ${AndIf} $0 == $TEMP
  ${AndIf} $1 == "~nsu"
    StrCpy $TempCopy "yes"
  ${EndIf}
  Call un.ReadRights
  ; Which installation: the mode the command line names (the registered
  ; commands do), otherwise the one whose folder this is.
  StrCpy $R0 "CurrentUser"
  ${GetOptions} $Parameters "/AllUsers" $0
  ${IfNot} ${Errors}
    StrCpy $R0 "AllUsers"
  ${Else}
    ${GetOptions} $Parameters "/CurrentUser" $0
    ${If} ${Errors}
      ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $0 != $INSTDIR
      ${AndIf} $1 == $INSTDIR
        StrCpy $R0 "AllUsers"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $R0 == "AllUsers"
  ${AndIf} $Elevated != "Admin"
    ; In place again, in this folder.
    StrCpy $0 "/AllUsers /Elevated _?=$INSTDIR"
    Call un.Elevate
    ${If} $0 == ""
      MessageBox MB_OK|MB_ICONSTOP \
        "Removing ${PRODUCT} for all users needs administrator rights, which Windows did not give. Nothing was removed." \
        /SD IDOK
      StrCpy $0 ${EXIT_NO_RIGHTS}
    ${EndIf}
    SetErrorLevel $0
    Quit
  ${EndIf}
  !insertmacro MULTIUSER_UNINIT
  ${If} $R0 == "AllUsers"
    Call un.MultiUser.InstallMode.AllUsers
  ${Else}
    Call un.MultiUser.InstallMode.CurrentUser
  ${EndIf}
FunctionEnd

Section "Uninstall"
  StrCpy $1 $INSTDIR
  !insertmacro BMI_STOP_IF_RUNNING "un."
  ; Only what the installer put there: the staged files, listed when the
  ; installer was made (UninstallList.cmake), so a user's own files in the
  ; folder are left alone.
  StrCpy $Left ""
  !insertmacro BMI_REMOVE_INSTALLED
  ${If} $Left != ""
    ; The entry, the list and the uninstaller stay, so that the uninstall
    ; can be run again; nothing lists a folder no uninstaller is left for.
    DetailPrint "Could not remove $Left."
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "$Left could not be removed; it may be in use.$\r$\n$\r$\nClose what uses it, then uninstall ${PRODUCT} again." \
      /SD IDOK
    SetErrorLevel ${EXIT_FILES_LEFT}
    Abort
  ${EndIf}
  Delete "$INSTDIR\${FILE_LIST}"
  Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  StrCpy $R0 $INSTDIR
  Call un.RemoveFolderAndMakers
SectionEnd

; Windows keeps the file of a running program: the uninstaller's own file
; (and a copy's in the temporary folder), and the folders that hold it, go
; once it has ended, removed by a command the system runs without a window:
; every second for up to 30 s while the file is still there, it tries to
; delete it and the folders, each only when empty. It needs no rights the
; uninstaller lacks and leaves nothing behind: no copy of the uninstaller,
; nothing to run at the next logon or restart. Run after the uninstaller's
; window has closed, when all that is left of it is its exit.
Function un.onUninstSuccess
  ${IfNot} ${FileExists} "$EXEPATH"
    Return
  ${EndIf}
  StrCpy $R0 $INSTDIR
  Call un.MakersFolder
  StrCpy $R2 `del /f /q "$INSTDIR\Uninstall.exe" 2>nul & rd "$INSTDIR" 2>nul`
  ${If} $R1 != ""
    StrCpy $R2 `$R2 & rd "$R1" 2>nul`
  ${EndIf}
  ${If} $TempCopy != ""
    StrCpy $R2 `$R2 & del /f /q "$EXEPATH" 2>nul & rd "$EXEDIR" 2>nul`
  ${EndIf}
  StrCpy $R2 `for /l %i in (1,1,30) do @if exist "$EXEPATH" (ping -n 2 127.0.0.1 >nul & $R2)`
  ; STARTUPINFOW (104 bytes) and PROCESS_INFORMATION, their padding spelled
  ; out; CREATE_NO_WINDOW (0x08000000); started in the system folder, so
  ; that it holds none of the folders it removes.
  System::Call '*(i 104, i 0, p 0, p 0, p 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, &i2 0, &i2 0, i 0, p 0, p 0, p 0, p 0) p .r1'
  System::Call '*(p 0, p 0, i 0, i 0) p .r2'
  System::Call 'kernel32::CreateProcessW(w "$SYSDIR\cmd.exe", w `"$SYSDIR\cmd.exe" /d /q /c $R2`, p 0, p 0, i 0, i 0x08000000, p 0, w "$SYSDIR", p r1, p r2) i .r3'
  ${If} $3 <> 0
    System::Call '*$2(p .r4, p .r5)'
    System::Call 'kernel32::CloseHandle(p r4)'
    System::Call 'kernel32::CloseHandle(p r5)'
  ${EndIf}
  System::Free $1
  System::Free $2
FunctionEnd
