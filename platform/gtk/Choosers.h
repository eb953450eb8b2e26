// GTK's own file chooser in the two roles the program needs: picking a file
// to open and picking a destination folder. Both run modally (a nested main
// loop) and give a UTF-8 path, or nothing when the user cancels.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace platform::gtk {

// Starts in `folder`, or the working directory (or home) when that is not a
// folder: with no current folder GTK starts in "Recent", where a typed path
// is not accepted.
std::optional<std::string> ChooseFileToOpen(GtkWindow* parent, const std::string& title, const std::string& folder);

// Starts in `folder`, or FolderChooserStart() when that is not a folder.
std::optional<std::string> ChooseFolder(GtkWindow* parent, const std::string& title, const std::string& folder);

// The desktop folder where one exists, otherwise the home folder.
std::string FolderChooserStart();

}  // namespace platform::gtk
