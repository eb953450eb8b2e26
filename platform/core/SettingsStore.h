// Where the program keeps small things between runs (the folders it last
// used, ...): strings by section and key. Each backend brings its own: the
// user's part of the registry on Windows, a key file in the user's
// configuration folder on Linux, memory for tests. The program reaches it
// through CWinApp's profile calls.
//
// A failed write is not an error the user hears of: the program only
// starts in a less fitting folder next time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace platform {

class SettingsStore {
public:
  virtual ~SettingsStore() = default;
  // The value stored under the section and key, or nullopt when there is none.
  virtual std::optional<std::string> Get(const std::string& section, const std::string& key) = 0;
  // False when the value could not be kept.
  virtual bool Set(const std::string& section, const std::string& key, const std::string& value) = 0;
};

// Kept for the life of the object only.
class MemorySettings final : public SettingsStore {
public:
  std::optional<std::string> Get(const std::string& section, const std::string& key) override {
    const auto found = m_values.find({section, key});
    return found == m_values.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  bool Set(const std::string& section, const std::string& key, const std::string& value) override {
    m_values[{section, key}] = value;
    return true;
  }

private:
  std::map<std::pair<std::string, std::string>, std::string> m_values;
};

}  // namespace platform
