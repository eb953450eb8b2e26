// A fresh folder under the system temp folder for one test, removed with
// everything in it when the test ends.
#pragma once

#include <string>

namespace test_support {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

}  // namespace test_support
