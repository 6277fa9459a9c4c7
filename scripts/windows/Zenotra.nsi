; The Windows installer: the program, the engine's data (Turkish, English, orientation),
; the zone-line face and the set-up guide with its examples under Program Files, a
; Start-menu entry and an uninstaller. Built by scripts/windows-installer with STAGE (the
; files) and OUTFILE defined.
; A 64-bit installer: the program is 64-bit, and Wine on a 64-bit-only system runs no 32-bit code.
Target amd64-unicode
SetCompressor /SOLID lzma
Name "Zenotra"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zenotra"
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zenotra"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Zenotra"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGE}/zenotra.exe"
    SetOutPath "$INSTDIR\tessdata"
    File "${STAGE}/tessdata/tur.traineddata"
    File "${STAGE}/tessdata/eng.traineddata"
    File "${STAGE}/tessdata/osd.traineddata"
    SetOutPath "$INSTDIR\fonts"
    File "${STAGE}/fonts/OCRB.otf"
    SetOutPath "$INSTDIR\ornekler"
    File "${STAGE}/ornekler/ornek-form.html"
    File "${STAGE}/ornekler/WebAktarim.cfg"
    File "${STAGE}/ornekler/TusDizinleri.ini"
    File "${STAGE}/ornekler/otel-postgresql.sql"
    File "${STAGE}/ornekler/otel-sqlserver.sql"
    SetOutPath "$INSTDIR"
    File "${STAGE}/kurulum.md"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateDirectory "$SMPROGRAMS\Zenotra"
    CreateShortcut "$SMPROGRAMS\Zenotra\Zenotra.lnk" "$INSTDIR\zenotra.exe"
    CreateShortcut "$SMPROGRAMS\Zenotra\Zenotra Kaldır.lnk" "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zenotra"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: settings, records and archived images in the
; program folder (or in %LOCALAPPDATA%\Zenotra) stay until their retention rules remove them.
Section "Uninstall"
    SetShellVarContext all
    Delete "$INSTDIR\zenotra.exe"
    Delete "$INSTDIR\tessdata\tur.traineddata"
    Delete "$INSTDIR\tessdata\eng.traineddata"
    Delete "$INSTDIR\tessdata\osd.traineddata"
    RMDir "$INSTDIR\tessdata"
    Delete "$INSTDIR\fonts\OCRB.otf"
    RMDir "$INSTDIR\fonts"
    Delete "$INSTDIR\kurulum.md"
    Delete "$INSTDIR\ornekler\ornek-form.html"
    Delete "$INSTDIR\ornekler\WebAktarim.cfg"
    Delete "$INSTDIR\ornekler\TusDizinleri.ini"
    Delete "$INSTDIR\ornekler\otel-postgresql.sql"
    Delete "$INSTDIR\ornekler\otel-sqlserver.sql"
    RMDir "$INSTDIR\ornekler"
    Delete "$SMPROGRAMS\Zenotra\Zenotra.lnk"
    Delete "$SMPROGRAMS\Zenotra\Zenotra Kaldır.lnk"
    RMDir "$SMPROGRAMS\Zenotra"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
