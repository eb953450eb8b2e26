// What lies at a path on disk (UTF-8 on both systems), without following a
// link at its end: a link counts as something there, whatever it points to.
#pragma once

#include <string>

namespace platform {

enum class PathKind { Nothing, Folder, Other };

PathKind KindOfPath(const std::string& path);

}  // namespace platform
