// The GTK 3 backend of the window-system stand-in: the core's windows shown
// as real GTK windows, and the user's actions turned into posted messages.
//
// Supports: dialogs from templates (fixed size, client-side title bar with
// caption icon, system menu and close box), push buttons, static text and
// icon statics, report-style list views over the control's row store, the
// iconic paint replay, GTK's file chooser for opening files and folders,
// local files dropped on a top level that accepts them (text/uri-list),
// settings in a key file in the user's configuration folder.
// Does not support: other control classes (they get no widget), resizable or
// minimisable frames, keyboard navigation beyond GTK's own focus chain.
#pragma once

#include <memory>

#include "Backend.h"
#include "IconCache.h"
#include "KeyFileSettings.h"

namespace platform::gtk {

class GtkBackend final : public Backend {
public:
  GtkBackend();
  ~GtkBackend() override;

  const char* Name() const override { return "gtk"; }
  FontMetrics MeasureFont(const char* face, int pointSize, int weight, bool italic) override;
  int SystemMetric(int index) override;

  void CreateNative(Window& topLevel) override;
  void DestroyNative(Window& topLevel) override;
  void Changed(Window& window, unsigned changes) override;
  void ListWillChange(Window& listView) override;
  std::vector<int> SelectedRows(Window& listView) override;
  bool ShowFolder(const std::string& folder) override;

  void RunModalLoop(const ModalLoop& loop) override;
  void Wake() override;

  std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
  int ShowMessageBox(const MessageBoxRequest& request) override;
  SettingsStore& Settings() override { return m_settings; }

private:
  void CreateControl(Window& control, Window& topLevel);
  void TopLevelChanged(Window& topLevel, unsigned changes);
  void ControlChanged(Window& control, unsigned changes);
  void ApplyTopLevelIcons(Window& topLevel);

  IconCache m_icons;
  KeyFileSettings m_settings;
};

}  // namespace platform::gtk
