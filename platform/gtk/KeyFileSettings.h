// The program's settings in a GLib key file, settings.ini in the program's
// folder below the user's configuration folder (XDG_CONFIG_HOME, else
// ~/.config). Read once when first asked; written whole, through a
// temporary file, at every change, so that a crash loses nothing kept.
#pragma once

#include <glib.h>

#include <memory>
#include <string>

#include "SettingsStore.h"

namespace platform::gtk {

class KeyFileSettings final : public SettingsStore {
public:
  // The file in this folder (the backend gives the user's configuration
  // folder's "tamblo"); the folder is made when something is first kept.
  explicit KeyFileSettings(std::string folder);
  KeyFileSettings(const KeyFileSettings&) = delete;
  KeyFileSettings& operator=(const KeyFileSettings&) = delete;

  std::optional<std::string> Get(const std::string& section, const std::string& key) override;
  bool Set(const std::string& section, const std::string& key, const std::string& value) override;

private:
  struct Unref {
    void operator()(GKeyFile* file) const { g_key_file_unref(file); }
  };
  GKeyFile* Loaded();

  std::string m_folder;
  std::string m_path;
  std::unique_ptr<GKeyFile, Unref> m_file;  // null until first read
};

}  // namespace platform::gtk
