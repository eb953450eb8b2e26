/*
 * Builds a dialog's GTK window and turns its key, mouse, close and state signals into calls of the
 * callbacks in Events. The class's signal handlers get the shell's own address as their data, so a
 * shell must stay where it was built. Menu items make a round trip: RebuildMenu fetches them
 * through the menu callback and tags their widgets with command ids, and OnMenuItem hands the
 * chosen id to menuCommand. The window stays hidden until SetVisible; hiding or destroying it
 * passes the keyboard on through ActivateOwner, to the owner that SetOwner recorded in the
 * GtkWindow.
 */
#include "WindowShell.h"

#include "MenuText.h"

namespace platform::gtk {
namespace {

// Object data key for an item's command id: RebuildMenu writes it, OnMenuItem reads it.
constexpr const char* kMenuIdKey = "tamblo-command-id";

WindowShell* Self(gpointer data) { return static_cast<WindowShell*>(data); }

// Returns a widget with a floating reference, which the menu takes over when RebuildMenu appends
// it.
GtkWidget* CreateMenuItem(const platform::MenuItem& item, GtkAccelGroup* accels) {
  if (item.IsSeparator()) return gtk_separator_menu_item_new();
  const GtkMenuText text = ConvertMenuText(item.text.str());
  GtkWidget* widget = gtk_menu_item_new_with_mnemonic(text.label.c_str());
  if (!text.accelerator.empty()) {
    // An accelerator that GTK can't parse leaves the key at 0; the item then appears without a
    // shortcut.
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(text.accelerator.c_str(), &key, &mods);
    // Shown beside the item only: the shell handles the keys itself.
    if (key != 0) {
      gtk_widget_add_accelerator(widget, "activate", accels, key, mods, GTK_ACCEL_VISIBLE);
    }
  }
  gtk_widget_set_sensitive(widget, item.IsEnabled());
  return widget;
}

}  // namespace

WindowShell::WindowShell(const std::string& caption, int clientWidth, int clientHeight, Events events)
    : m_events(std::move(events)),
      m_window(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      m_headerBar(gtk_header_bar_new()),
      m_menuButton(gtk_menu_button_new()),
      m_iconImage(gtk_image_new()),
      m_client(GTK_FIXED(gtk_fixed_new())),
      m_menu(gtk_menu_new()),
      m_menuAccels(gtk_accel_group_new()) {
  // A window that can't be resized takes its size from its content, so the client area's size
  // request decides it, here and in SetClientSize.
  gtk_window_set_resizable(m_window, FALSE);
  gtk_widget_set_name(GTK_WIDGET(m_window), "tamblo-dialog");

  GtkHeaderBar* bar = GTK_HEADER_BAR(m_headerBar);
  SetCaption(caption);
  gtk_header_bar_set_show_close_button(bar, TRUE);
  // Nothing stands before the colon, so the left side stays empty and the close button goes right,
  // whatever layout the desktop prefers.
  gtk_header_bar_set_decoration_layout(bar, ":close");
  // Otherwise the bar keeps room for a subtitle even when there is none.
  gtk_header_bar_set_has_subtitle(bar, FALSE);

  // Until the window gets an icon of its own, the caption shows the generic program icon.
  gtk_image_set_from_icon_name(GTK_IMAGE(m_iconImage), "application-x-executable", GTK_ICON_SIZE_MENU);
  // The pixel size applies to named icons only; a surface given to SetIcons is drawn at its own
  // size.
  gtk_image_set_pixel_size(GTK_IMAGE(m_iconImage), 16);
  gtk_button_set_image(GTK_BUTTON(m_menuButton), m_iconImage);
  gtk_button_set_always_show_image(GTK_BUTTON(m_menuButton), TRUE);
  gtk_button_set_relief(GTK_BUTTON(m_menuButton), GTK_RELIEF_NONE);
  // The focus must not rest here: OnKeyPress leaves Return to a focused button, so the enter
  // callback would not run.
  gtk_widget_set_can_focus(m_menuButton, FALSE);
  gtk_widget_set_tooltip_text(m_menuButton, "System menu");
  atk_object_set_name(gtk_widget_get_accessible(m_menuButton), "System menu");
  gtk_style_context_add_class(gtk_widget_get_style_context(m_menuButton), "titlebutton");
  gtk_menu_set_accel_group(GTK_MENU(m_menu), m_menuAccels);
  // On a click GTK opens this menu itself, without PopupSystemMenu, so it shows the items that the
  // last RebuildMenu put in.
  gtk_menu_button_set_popup(GTK_MENU_BUTTON(m_menuButton), m_menu);
  gtk_header_bar_pack_start(bar, m_menuButton);
  // Must come before the window is realized; GTK does not accept a custom title bar later.
  gtk_window_set_titlebar(m_window, m_headerBar);

  gtk_widget_set_size_request(GTK_WIDGET(m_client), clientWidth, clientHeight);
  gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_client));
  gtk_widget_show_all(m_headerBar);
  gtk_widget_show(GTK_WIDGET(m_client));

  gtk_widget_add_events(GTK_WIDGET(m_window), GDK_BUTTON_PRESS_MASK);
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(m_window, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(m_window, "window-state-event", G_CALLBACK(OnWindowState), this);
  FocusWhenMapped(m_window);
}

// The handlers go first, so that nothing set off by the destruction reaches the callbacks. The
// owner is read while the window still exists, and activated once it is gone, so that
// ActivateOwner can't pick the dying window. The accelerator group is no widget and is not freed
// with the window; the shell drops its own reference.
WindowShell::~WindowShell() {
  g_signal_handlers_disconnect_by_data(m_window, this);
  GtkWindow* owner = gtk_window_get_transient_for(m_window);
  gtk_widget_destroy(GTK_WIDGET(m_window));
  ActivateOwner(owner);
  g_object_unref(m_menuAccels);
}

void WindowShell::SetCaption(const std::string& caption) {
  // The header bar draws this title; the window's own title is what the window manager and task
  // lists show.
  gtk_header_bar_set_title(GTK_HEADER_BAR(m_headerBar), caption.c_str());
  gtk_window_set_title(m_window, caption.c_str());
}

// Null icons are skipped, and an empty list takes the window's own icons away. A null caption
// surface leaves the present picture in place.
void WindowShell::SetIcons(const std::vector<GdkPixbuf*>& windowIcons, cairo_surface_t* caption) {
  GList* list = nullptr;
  for (GdkPixbuf* icon : windowIcons)
    if (icon) list = g_list_append(list, icon);
  gtk_window_set_icon_list(m_window, list);
  // Frees the list cells only: GTK holds its own references to the pixbufs, and the caller keeps
  // its own.
  g_list_free(list);
  if (caption) gtk_image_set_from_surface(GTK_IMAGE(m_iconImage), caption);
}

// Call before the window is shown, since GTK wants the type hint set by then. A null owner clears
// the link but leaves an earlier position and type hint as they were.
void WindowShell::SetOwner(GtkWindow* owner, bool modal) {
  gtk_window_set_transient_for(m_window, owner);
  gtk_window_set_modal(m_window, modal);
  if (owner) {
    gtk_window_set_position(m_window, GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_window_set_type_hint(m_window, GDK_WINDOW_TYPE_HINT_DIALOG);
  }
}

void WindowShell::SetHasSystemMenu(bool has) {
  // PopupSystemMenu checks this flag, so the keys and the right click open nothing either.
  m_hasSystemMenu = has;
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(m_headerBar), has);
  gtk_widget_set_visible(m_menuButton, has);
}

void WindowShell::SetClientSize(int width, int height) {
  gtk_widget_set_size_request(GTK_WIDGET(m_client), width, height);
}

void WindowShell::Move(int x, int y) { gtk_window_move(m_window, x, y); }

void WindowShell::SetVisible(bool visible) {
  if (visible) {
    gtk_window_present(m_window);
  } else {
    // Hidden first: without an owner, ActivateOwner looks for a window still mapped and must not
    // find this one.
    gtk_widget_hide(GTK_WIDGET(m_window));
    ActivateOwner(gtk_window_get_transient_for(m_window));
  }
}

// An owner that is given but not mapped gets nothing, and no other window is sought in its place.
void ActivateOwner(GtkWindow* owner) {
  // As a modal window's end activates its owner: with no window manager
  // nobody else would give the keyboard back. A window without an owner
  // hands it to the newest of the program's windows still shown.
  if (!owner) {
    GList* windows = gtk_window_list_toplevels();
    // There is no break, so the last match wins: of three suitable windows the third in the list
    // is taken.
    for (GList* it = windows; it; it = it->next) {
      GtkWidget* candidate = GTK_WIDGET(it->data);
      if (gtk_widget_get_mapped(candidate) && gtk_window_get_window_type(GTK_WINDOW(candidate)) == GTK_WINDOW_TOPLEVEL &&
          !GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(candidate)))) {
        owner = GTK_WINDOW(candidate);
      }
    }
    g_list_free(windows);
  }
  if (owner && gtk_widget_get_mapped(GTK_WIDGET(owner))) gtk_window_present(owner);
}

namespace {
gboolean FocusMapped(GtkWidget* widget, GdkEvent*, gpointer) {
  if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_focus(window, gtk_get_current_event_time());
  return FALSE;
}
}  // namespace

// Every call connects one more handler, so call it once per window.
void FocusWhenMapped(GtkWindow* window) {
  // gtk_window_present asks for the focus before the window is viewable; with
  // no window manager that request is lost, so ask again once it is mapped.
  g_signal_connect(window, "map-event", G_CALLBACK(FocusMapped), nullptr);
}

void WindowShell::RebuildMenu() {
  GtkContainer* menu = GTK_CONTAINER(m_menu);
  // GTK returns a fresh list here, so destroying the children during the walk does not disturb it.
  GList* old = gtk_container_get_children(menu);
  for (GList* it = old; it; it = it->next) gtk_widget_destroy(GTK_WIDGET(it->data));
  g_list_free(old);
  const platform::Menu* items = m_events.menu ? m_events.menu() : nullptr;
  if (!items) return;
  for (int i = 0; i < items->Count(); ++i) {
    const platform::MenuItem& item = items->Item(i);
    GtkWidget* widget = CreateMenuItem(item, m_menuAccels);
    if (!item.IsSeparator()) {
      // The id is packed into the pointer itself, so there is nothing to free. An id of 7 reads
      // back as 7; 0 is stored as null and still reads back as 0.
      g_object_set_data(G_OBJECT(widget), kMenuIdKey, GUINT_TO_POINTER(item.id));
      g_signal_connect(widget, "activate", G_CALLBACK(OnMenuItem), this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), widget);
    gtk_widget_show(widget);
  }
}

// Rebuilds the items first, so the menu is current even if nobody called RebuildMenu. A mouse
// press opens it at the pointer; a key event or a null trigger opens it under the caption icon.
void WindowShell::PopupSystemMenu(const GdkEvent* trigger) {
  if (!m_hasSystemMenu) return;
  RebuildMenu();
  if (trigger && trigger->type == GDK_BUTTON_PRESS) {
    gtk_menu_popup_at_pointer(GTK_MENU(m_menu), trigger);
  } else {
    // The menu's top left corner meets the button's bottom left corner.
    gtk_menu_popup_at_widget(GTK_MENU(m_menu), m_menuButton, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST,
                             trigger);
    // Opened from the keyboard: ready for the arrow keys, as the original's menu is.
    gtk_menu_shell_select_first(GTK_MENU_SHELL(m_menu), TRUE);
  }
}

bool WindowShell::InTitleBar(double windowY) const {
  GtkAllocation bar;
  gtk_widget_get_allocation(m_headerBar, &bar);
  // The lower edge is excluded: a bar at y 10 with height 40 covers 10 up to but not including 50,
  // where the client area begins.
  return windowY >= bar.y && windowY < bar.y + bar.height;
}

void WindowShell::OnMenuItem(GtkMenuItem* item, gpointer self) {
  const unsigned id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kMenuIdKey));
  if (Self(self)->m_events.menuCommand) Self(self)->m_events.menuCommand(id);
}

// Runs before GTK passes the key to the focused widget: TRUE keeps the key from it, FALSE lets GTK
// carry on as usual.
gboolean WindowShell::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  WindowShell* shell = Self(self);
  // Drops Caps Lock and Num Lock, so Escape with Num Lock on still counts as having no modifiers.
  const guint mods = event->state & gtk_accelerator_get_default_mod_mask();
  if (event->keyval == GDK_KEY_Escape && mods == 0) {
    if (shell->m_events.escape) shell->m_events.escape();
    return TRUE;
  }
  const bool isReturn = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
  // With no focused widget the button test is false, so Return goes to the enter callback.
  if (isReturn && mods == 0 && !GTK_IS_BUTTON(gtk_window_get_focus(shell->m_window))) {
    if (shell->m_events.enter) shell->m_events.enter();
    return TRUE;
  }
  // Alt+Space is often the desktop's own; F10, Shift+F10 and the Menu key
  // reach the system menu too (the dialog has no menu bar or context menu to take them).
  const bool menuKey = (event->keyval == GDK_KEY_space && mods == GDK_MOD1_MASK) ||
                       (event->keyval == GDK_KEY_F10 && (mods == 0 || mods == GDK_SHIFT_MASK)) ||
                       (event->keyval == GDK_KEY_Menu && mods == 0);
  if (menuKey) {
    shell->PopupSystemMenu(reinterpret_cast<GdkEvent*>(event));
    return TRUE;
  }
  if (event->keyval == GDK_KEY_F4 && mods == GDK_MOD1_MASK) {
    if (shell->m_events.closeBox) shell->m_events.closeBox();
    return TRUE;
  }
  return FALSE;
}

// GTK's default answer would destroy the window while the shell still holds m_window.
gboolean WindowShell::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  if (Self(self)->m_events.closeBox) Self(self)->m_events.closeBox();
  return TRUE;  // the owner decides whether the window goes away
}

gboolean WindowShell::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  WindowShell* shell = Self(self);
  // A double click also sends an event of type GDK_2BUTTON_PRESS; the type test ignores it, so the
  // menu is not opened again for it.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY) return FALSE;
  if (!shell->InTitleBar(event->y)) return FALSE;
  shell->PopupSystemMenu(reinterpret_cast<GdkEvent*>(event));
  return TRUE;  // instead of GTK's own window menu
}

gboolean WindowShell::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  // The event also reports other changes, such as focus, so only a change of the iconified bit
  // counts: minimising passes true, restoring false.
  if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && Self(self)->m_events.iconic) {
    Self(self)->m_events.iconic((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  }
  return FALSE;
}

}  // namespace platform::gtk
