// Why a destination folder cannot take new files, as the system tells it
// ("Permission denied", "No space left on device", ...), or empty when
// nothing is wrong with the folder itself.
#pragma once

#include <string>

std::string FolderProblem(const std::string& folder);
