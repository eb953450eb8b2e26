// A scratch folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace rarwriter_test {

class TempDir {
 public:
  // mkdtemp fills in the X's in place and creates the folder. If it fails, m_path stays empty, and
  // the destructor then removes nothing.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rarwriter-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  // Two copies would share one folder, and the first one destroyed would delete it under the
  // other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace rarwriter_test
