// Where the archive wrapper gets a password when the module asks for one.
// The program's implementation asks the user; tools read a file.
#pragma once

#include <string>

#include "CString.h"

class PasswordSource {
public:
  virtual ~PasswordSource() = default;

  // Fills `password` (UTF-8) and returns true, or returns false to refuse.
  // `attempt` is 0 for the first question about an archive and n after n
  // wrong answers. The caller wipes `password` after use.
  virtual bool GetPassword(const CString& archiveName, unsigned attempt, std::string& password) = 0;
};
