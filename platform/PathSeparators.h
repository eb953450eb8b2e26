// The characters that end a folder in a path on this system: '/' here;
// on Windows '\' as well, which is what its file dialogs and shell give.
#pragma once

namespace platform {

#ifdef _WIN32
inline constexpr char kPathSeparators[] = "\\/";
#else
inline constexpr char kPathSeparators[] = "/";
#endif

}  // namespace platform
