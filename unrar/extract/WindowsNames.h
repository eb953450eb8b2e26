// The names Windows resolves to something other than the plain file they
// say, as pure functions (tested on every platform, applied where the
// destination is a Windows file system).
//
// Refused components, case ignored:
// - device names, which open the device from any folder: CON, PRN, AUX,
//   NUL, COM1-9 and LPT1-9 (also with superscript ¹²³), CONIN$, CONOUT$;
//   also with an extension ("nul.txt") or trailing dots and spaces
//   ("CON .", "aux .c");
// - a ':' anywhere: a drive ("C:") or an alternate data stream
//   ("a.txt:hidden", "a::$DATA") of some other file;
// - a trailing '.' or ' ', which Windows strips, so "a." is "a";
// - the characters no Windows file system takes (< > " | ? * and C0);
// - a short-name alias ("PROGRA~1", "LONGFI~1.TXT"), which may name an
//   existing file by its other, long name.
// And whole names with a device or object prefix (\\?\, \\.\, //?/, //./,
// \??\), which leave the name space of files altogether.
#pragma once

#include <string_view>

namespace unrar {

bool IsWindowsDeviceName(std::string_view component);
// True when the component names exactly the plain file it says.
bool IsPlainWindowsComponent(std::string_view component);
bool HasWindowsDevicePrefix(std::string_view name);

}  // namespace unrar
