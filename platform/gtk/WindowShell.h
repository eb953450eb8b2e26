// The frame of one top-level dialog: a fixed-size GtkWindow whose client-side
// title bar (GtkHeaderBar) carries the caption icon, the bold caption and the
// close box, and whose client area is a GtkFixed for pixel placement.
//
// The caption icon is a menu button that opens the system menu; the menu also
// opens on Alt+Space, F10, Shift+F10, the Menu key and a right click in the title bar. Its items are read
// from the window's Menu when it changes. Escape, Return, the close box,
// Alt+F4 and the chosen menu items are handed to the owner's callbacks, never
// acted on here (a focused button keeps Return for itself, as on the original).
//
// Not supported: resizing, minimise and maximise boxes, menus with sub-menus.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>
#include <string>

#include "GObjectRef.h"
#include "Menu.h"

namespace platform::gtk {

// Gives the keyboard back to the owner of a modal window that goes away.
void ActivateOwner(GtkWindow* owner);
// Takes the keyboard focus each time the window is mapped.
void FocusWhenMapped(GtkWindow* window);

class WindowShell {
public:
  struct Events {
    std::function<void()> closeBox;                // the close box, Alt+F4
    std::function<void()> escape;                  // Escape with no menu open
    std::function<void()> enter;                   // Return while the focus is not on a button
    std::function<void(unsigned id)> menuCommand;  // a system-menu item was chosen
    std::function<const platform::Menu*()> menu;   // the system menu's current items, or null
    std::function<void(bool iconic)> iconic;       // the window was minimised or restored
  };

  WindowShell(const std::string& caption, int clientWidth, int clientHeight, Events events);
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;
  ~WindowShell();

  GtkWindow* Window() const { return m_window; }
  GtkFixed* Client() const { return m_client; }
  GtkWidget* CaptionIcon() const { return m_menuButton; }

  void SetCaption(const std::string& caption);
  // The window manager's icons (every size there is) and the caption's picture.
  void SetIcons(const std::vector<GdkPixbuf*>& windowIcons, cairo_surface_t* caption);
  void SetOwner(GtkWindow* owner, bool modal);
  // Without a system menu the caption has neither the icon button nor the close box.
  void SetHasSystemMenu(bool has);
  void SetClientSize(int width, int height);
  void Move(int x, int y);
  void SetVisible(bool visible);
  // Reads the system menu's items again (after the window's Menu changed).
  void RebuildMenu();
  // Opens the system menu below the caption icon (as Alt+Space does).
  void PopupSystemMenu(const GdkEvent* trigger);

private:
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void OnMenuItem(GtkMenuItem* item, gpointer self);

  bool InTitleBar(double windowY) const;

  Events m_events;
  GtkWindow* m_window;       // owned: destroyed with the shell
  GtkWidget* m_headerBar;    // the rest belong to the window
  GtkWidget* m_menuButton;
  GtkWidget* m_iconImage;
  GtkFixed* m_client;
  GtkWidget* m_menu;         // the system menu; attached to the menu button
  GtkAccelGroup* m_menuAccels;
  bool m_hasSystemMenu = true;
};

}  // namespace platform::gtk
