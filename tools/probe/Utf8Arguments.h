// The probe's arguments as UTF-8, which is what the wrapper and the module
// take. Windows hands a program its arguments in the ANSI code page, which
// lacks most characters: there they are taken from the wide command line,
// and the standard streams are switched to binary (no CR before each LF).
#pragma once

#include <string>
#include <vector>

std::vector<std::string> Utf8Arguments(int argc, char** argv);
