// Where an entry lands below the destination folder, as the module places
// it ('\' and '/' both separate, leading separators, "." and empty parts are
// dropped), so that the wrapper can look there before it asks for the
// entry, with the system's own separator between its parts. Empty for a name the module refuses (a ".." part, nothing left):
// there is nothing on disk to ask about.
#pragma once

#include <string>

std::string EntryDestination(const std::string& folder, const std::string& entryName);
