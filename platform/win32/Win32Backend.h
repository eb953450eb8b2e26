// The Win32 backend: the core's windows mirrored on real ones.
//
// Supports: dialogs from the executable's own dialog templates (windres,
// from the same resource script as the core's table), push buttons, texts,
// icon statics, the edit control (masked for passwords), the progress bar,
// the common controls' list view in report view, the real system menu with
// the program's items appended, icons from the executable's .ico, the
// system's file-open dialog, the file dialog's folder picker and message boxes,
// Escape and Return through the dialog manager, minimising, files dropped
// from the shell, controls' names for assistive tools, settings in the registry.
// Does not: move or resize a dialog after it is made (the dialog manager
// places it), or draw what the core records beyond the minimised window's icon.
//
// Every real window's actions go to the core as input calls (WindowSystem.h),
// posted, never dispatched from the real window's procedure: the core's
// message maps decide, and what they change comes back as a batch of
// changes that is applied here.
#pragma once

#include "Backend.h"
#include "NativeUi.h"

namespace platform::win32 {

class RegistrySettings final : public SettingsStore {
public:
  std::optional<std::string> Get(const std::string& section, const std::string& key) override {
    return ReadSetting(section, key);
  }
  bool Set(const std::string& section, const std::string& key, const std::string& value) override {
    return WriteSetting(section, key, value);
  }
};

class Win32Backend : public Backend, private NativeInput {
public:
  Win32Backend();
  ~Win32Backend() override;
  bool Started() const { return m_started; }

  const char* Name() const override { return "win32"; }
  FontMetrics MeasureFont(const char* face, int pointSize, int weight, bool italic) override;
  int SystemMetric(int index) override;
  void CreateNative(Window& topLevel) override;
  void DestroyNative(Window& topLevel) override;
  void Changed(Window& window, unsigned changes) override;
  void ListWillChange(Window& listView) override;
  void RunModalLoop(const ModalLoop& loop) override;
  void Wake() override;
  std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
  int ShowMessageBox(const MessageBoxRequest& request) override;
  SettingsStore& Settings() override { return m_settings; }
  std::vector<int> SelectedRows(Window& listView) override;
  bool ShowFolder(const std::string& folder) override;

private:
  // NativeInput
  void Clicked(TopCookie top, int controlId) override;
  void ColumnClicked(TopCookie top, int controlId, int column) override;
  void DialogKey(TopCookie top, bool escape) override;
  void SystemCommand(TopCookie top, unsigned command) override;
  void EditChanged(TopCookie top, int controlId, const std::string& text) override;
  void Minimised(TopCookie top, bool iconic) override;
  void ClientResized(TopCookie top, int width, int height) override;
  std::vector<PaintStep> Paint(TopCookie top) override;
  void FilesDropped(TopCookie top, std::vector<std::string> paths) override;
  std::string_view CellText(TopCookie top, int controlId, int row, int column) override;
  void DpiChanged(TopCookie top) override;
  void Woken() override;

  void TopLevelChanged(Window& top, unsigned changes);
  void ControlChanged(Window& control, unsigned changes);

  RegistrySettings m_settings;
  bool m_started = false;
};

}  // namespace platform::win32
