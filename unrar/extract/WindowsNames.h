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
// - the characters no Windows file system takes (< > " | ? * and C0).
// And whole names with a device or object prefix (\\?\, \\.\, //?/, //./,
// \??\), which leave the name space of files altogether.
//
// A component in the shape of a short-name alias ("PROGRA~1", Wine's
// "PROG~FBU", "LONG~Q2R.TXT") may name an existing file by its other, long
// name, or be a long name of its own ("notes~"): only the disk can tell,
// so the destination asks it (Destination.h) of the names this says have
// that shape.
#pragma once

#include <cstddef>
#include <string_view>

namespace unrar {

bool IsWindowsDeviceName(std::string_view component);
// True when the component names exactly the plain file it says.
bool IsPlainWindowsComponent(std::string_view component);
bool HasWindowsDevicePrefix(std::string_view name);
// An 8.3 name holding a '~' in its base: at most eight characters before
// the one dot, at most three after it.
bool IsShortAliasShape(std::string_view component);
// The length of a UTF-8 text in UTF-16 code units, what Windows file
// systems count their 255 per component in.
std::size_t Utf16Units(std::string_view utf8);
inline constexpr std::size_t kMaxWindowsComponentUnits = 255;

}  // namespace unrar
