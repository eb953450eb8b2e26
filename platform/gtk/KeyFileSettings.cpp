#include "KeyFileSettings.h"

#include <glib/gstdio.h>

#include <utility>

namespace platform::gtk {

KeyFileSettings::KeyFileSettings(std::string folder) : m_folder(std::move(folder)), m_path(m_folder + "/settings.ini") {}

GKeyFile* KeyFileSettings::Loaded() {
  if (m_file) return m_file.get();
  m_file.reset(g_key_file_new());
  // A missing or unreadable file is an empty one: nothing was kept yet.
  g_key_file_load_from_file(m_file.get(), m_path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
  return m_file.get();
}

std::optional<std::string> KeyFileSettings::Get(const std::string& section, const std::string& key) {
  gchar* value = g_key_file_get_string(Loaded(), section.c_str(), key.c_str(), nullptr);
  if (!value) return std::nullopt;
  std::string result(value);
  g_free(value);
  return result;
}

bool KeyFileSettings::Set(const std::string& section, const std::string& key, const std::string& value) {
  GKeyFile* file = Loaded();
  g_key_file_set_string(file, section.c_str(), key.c_str(), value.c_str());
  if (g_mkdir_with_parents(m_folder.c_str(), 0700) != 0) return false;
  // g_key_file_save_to_file writes a temporary file and renames it into place.
  return g_key_file_save_to_file(file, m_path.c_str(), nullptr) != FALSE;
}

}  // namespace platform::gtk
