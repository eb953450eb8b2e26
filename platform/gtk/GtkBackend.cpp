#include "GtkBackend.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchTrace.h"
#include "Choosers.h"
#include "DropFiles.h"
#include "FormControls.h"
#include "FrameProbe.h"
#include "Natives.h"
#include "ListView.h"
#include "MenuText.h"
#include "MessageBoxDialog.h"
#include "Messages.h"
#include "ResourceTable.h"
#include "Style.h"
#include "WindowShell.h"
#include "WindowStyles.h"
#include "WindowSystem.h"

namespace platform::gtk {
namespace {

// SystemMetric reports these same sizes, so layout computed by the core agrees with the icon sizes
// requested here.
constexpr int kIconSize = 32;
constexpr int kSmallIconSize = 16;

// Accepts a control as well as a top level, climbing parents until it reaches one. The result is
// null for a null handle or when the top level has no native side yet; CreateNative treats that as
// having no owner.
GtkWindow* NativeWindowOf(HWND window) {
  while (window && !window->IsTopLevel()) window = window->parent;
  if (!window || !TopOf(*window)) return nullptr;
  return TopOf(*window)->shell->Window();
}

void OnButtonClicked(GtkButton*, gpointer window) { PostButtonClick(static_cast<HWND>(window)); }

// The two low bits form one enumerated value rather than separate flags, so they are masked and
// compared whole. SS_CENTER combined with SS_NOPREFIX, for example, still gives 0.5.
float StaticAlignment(DWORD style) {
  switch (style & 0x3) {
    case SS_CENTER:
      return 0.5f;
    case SS_RIGHT:
      return 1.0f;
    default:
      return 0.0f;
  }
}

// Device pixels to a logical one where the window shows (GDK_SCALE, the monitor's).
int ScaleOf(Window& top) {
  TopLevelNative* native = TopOf(top);
  return native && native->shell ? gtk_widget_get_scale_factor(GTK_WIDGET(native->shell->Window())) : 1;
}

bool IsIconStatic(const Window& w) { return w.kind == WindowKind::StaticIcon; }

void SetStaticText(GtkLabel* label, const Window& control) {
  const std::string& text = control.text.str();
  // With SS_NOPREFIX the text is literal, so neither an ampersand nor an underscore in it marks a
  // shortcut key.
  if (control.style & SS_NOPREFIX) {
    gtk_label_set_text(label, text.c_str());
  } else {
    gtk_label_set_text_with_mnemonic(label, MnemonicLabel(text).c_str());
  }
}

GtkWidget* CreateButton(Window& control) {
  GtkWidget* button = gtk_button_new_with_mnemonic(MnemonicLabel(control.text.str()).c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(button), kControlClass);
  if (control.defaultButton) {
    // This only permits the button to become GTK's default widget. Return itself reaches the core
    // as a posted VK_RETURN, from the shell's enter event or from an edit field.
    gtk_widget_set_can_default(button, TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(button), "default");
  }
  // The signal keeps the control's address, so the Window must not move or die while the button
  // can still be clicked.
  g_signal_connect(button, "clicked", G_CALLBACK(OnButtonClicked), &control);
  return button;
}

GtkWidget* CreateLabel(const Window& control) {
  GtkWidget* label = gtk_label_new(nullptr);
  SetStaticText(GTK_LABEL(label), control);
  // This places the text within the label's rectangle, while the justification below lines up
  // wrapped lines with each other. Text of several lines needs both to look centred or
  // right-aligned.
  gtk_label_set_xalign(GTK_LABEL(label), StaticAlignment(control.style));
  gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_justify(GTK_LABEL(label), (control.style & 0x3) == SS_CENTER  ? GTK_JUSTIFY_CENTER
                                          : (control.style & 0x3) == SS_RIGHT ? GTK_JUSTIFY_RIGHT
                                                                              : GTK_JUSTIFY_LEFT);
  return label;
}

GtkWidget* CreateIconStatic(cairo_surface_t* surface) {
  GtkWidget* image = gtk_image_new_from_surface(surface);
  gtk_widget_set_halign(image, GTK_ALIGN_START);
  gtk_widget_set_valign(image, GTK_ALIGN_START);
  return image;
}

// A control whose text does not say what it is (an edit, a progress bar)
// carries its name for assistive tools. A list view names its own view.
void ApplyAccessibleName(GtkWidget* widget, const Window& control) {
  if (control.kind == WindowKind::ListView || control.accessibleName.IsEmpty()) return;
  atk_object_set_name(gtk_widget_get_accessible(widget), control.accessibleName.str().c_str());
}

void PlaceControl(GtkFixed* client, GtkWidget* widget, const RECT& rect) {
  // GtkFixed gives a child its minimum size, so this request acts as the control's width and
  // height unless the widget itself needs more room.
  gtk_widget_set_size_request(widget, RectWidth(rect), RectHeight(rect));
  gtk_fixed_put(client, widget, rect.left, rect.top);
}

// The iconic paint replay: only a minimised window draws anything itself.
gboolean OnClientDraw(GtkWidget* client, cairo_t* cr, gpointer data) {
  auto* native = static_cast<TopLevelNative*>(data);
  if (!native->window->iconic) return FALSE;
  for (const DrawOp& op : PaintWindow(native->window)) {
    if (op.kind == DrawOp::Kind::EraseIconBackground) {
      gtk_render_background(gtk_widget_get_style_context(client), cr, 0, 0, gtk_widget_get_allocated_width(client),
                            gtk_widget_get_allocated_height(client));
    } else if (op.kind == DrawOp::Kind::Icon) {
      // An icon without images yields no pixbuf and its operation is skipped.
      if (GdkPixbuf* pixbuf = native->icons->Get(op.icon, kIconSize)) {
        gdk_cairo_set_source_pixbuf(cr, pixbuf, op.x, op.y);
        cairo_paint(cr);
      }
    }
  }
  // FALSE lets the default handler carry on and draw the child widgets on top of whatever was
  // replayed here.
  return FALSE;
}

// Files dropped from a file manager arrive as URIs; only local files count.
void OnDragDataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time,
                        gpointer window) {
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  PostDropFiles(static_cast<HWND>(window), std::move(paths));
}

void ApplyDropTarget(GtkWidget* widget, const Window& top) {
  if (top.exStyle & WS_EX_ACCEPTFILES) {
    gtk_drag_dest_set(widget, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(widget);
  } else {
    gtk_drag_dest_unset(widget);
  }
}

gboolean DispatchFromIdle(gpointer) {
  DispatchPostedMessages();
  return G_SOURCE_REMOVE;
}

}  // namespace

GtkBackend::GtkBackend() : m_settings(std::string(g_get_user_config_dir()) + "/tamblo") { InstallStyle(); }

GtkBackend::~GtkBackend() = default;

FontMetrics GtkBackend::MeasureFont(const char*, int, int, bool) {
  // Dialogs are laid out in the font they are drawn in, the desktop's, not
  // the template's face and size. The average width of the 52 Latin
  // letters, as dialog units are defined on the original platform (Pango's
  // own "approximate" width samples a sentence with spaces and comes out
  // about a pixel narrower); the height is the font's line height, ascent
  // plus descent. Logical pixels: at a scale of 2 GTK draws them twice as fine.
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GObjectRef<PangoContext> context(gdk_pango_context_get());
  PangoFontDescription* font = DesktopFontDescription();
  GObjectRef<PangoLayout> layout(pango_layout_new(context.get()));
  pango_layout_set_font_description(layout.get(), font);
  pango_layout_set_text(layout.get(), kLetters, -1);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  PangoFontMetrics* metrics = pango_context_get_metrics(context.get(), font, pango_language_get_default());
  FontMetrics result;
  result.averageCharWidth = static_cast<double>(logical.width) / PANGO_SCALE / (sizeof kLetters - 1);
  result.height = static_cast<double>(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                  PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  pango_font_description_free(font);
  return result;
}

int GtkBackend::SystemMetric(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON:
      return kIconSize;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return kSmallIconSize;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      GdkDisplay* display = gdk_display_get_default();
      // A display may name no primary monitor, in which case the first one stands in. With no
      // display or no monitor at all the size is 0, the same answer as for an unknown index.
      GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
      if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
      if (!monitor) return 0;
      GdkRectangle area;
      gdk_monitor_get_geometry(monitor, &area);
      return index == SM_CXSCREEN ? area.width : area.height;
    }
    default:
      return 0;
  }
}

void GtkBackend::CreateNative(Window& top) {
  HWND hwnd = &top;
  WindowShell::Events events;
  events.closeBox = [hwnd] { PostCloseBox(hwnd); };
  events.escape = [hwnd] { PostDialogKey(hwnd, VK_ESCAPE); };
  events.enter = [hwnd] { PostDialogKey(hwnd, VK_RETURN); };
  events.menuCommand = [hwnd](unsigned id) { PostSysCommand(hwnd, id); };
  events.menu = [hwnd]() -> const Menu* { return hwnd->systemMenu.get(); };
  events.iconic = [hwnd](bool iconic) { SetIconic(hwnd, iconic); };

  auto native = std::make_unique<TopLevelNative>();
  native->icons = &m_icons;
  native->window = &top;
  native->shell = std::make_unique<WindowShell>(top.text.str(), RectWidth(top.rect), RectHeight(top.rect),
                                                std::move(events));
  WindowShell& shell = *native->shell;
  shell.SetHasSystemMenu((top.style & WS_SYSMENU) != 0);
  if (GtkWindow* owner = NativeWindowOf(top.owner)) {
    shell.SetOwner(owner, true);
  } else {
    shell.Move(top.rect.left, top.rect.top);
  }
  g_signal_connect(shell.Client(), "draw", G_CALLBACK(OnClientDraw), native.get());
  g_signal_connect(shell.Window(), "drag-data-received", G_CALLBACK(OnDragDataReceived), hwnd);
  ApplyDropTarget(GTK_WIDGET(shell.Window()), top);
  top.native = native.release();
  ApplyTopLevelIcons(top);
  shell.RebuildMenu();
  for (auto& child : top.children) CreateControl(*child, top);
}

void GtkBackend::CreateControl(Window& control, Window& top) {
  auto native = std::make_unique<ControlNative>();
  switch (control.kind) {
    case WindowKind::PushButton:
      native->widget = CreateButton(control);
      break;
    case WindowKind::StaticText:
      native->widget = CreateLabel(control);
      break;
    case WindowKind::StaticIcon:
      native->widget = CreateIconStatic(m_icons.Surface(control.icon, kIconSize, ScaleOf(top)).get());
      break;
    case WindowKind::Edit:
      native->widget = CreateEdit(control);
      break;
    case WindowKind::ProgressBar:
      native->widget = CreateProgressBar(control);
      break;
    case WindowKind::ListView:
      if (control.list) {
        native->list = std::make_unique<ListView>(*control.list, (control.style & WS_BORDER) != 0);
        native->list->SetAccessibleName(control.accessibleName.str());
        Window* list = &control;
        native->list->OnHeaderClicked([list](int column) { PostColumnClick(list, column); });
        native->widget = native->list->Widget();
      }
      break;
    default:
      break;
  }
  if (native->widget) {
    PlaceControl(TopOf(top)->shell->Client(), native->widget, control.rect);
    gtk_widget_set_sensitive(native->widget, control.enabled);
    gtk_widget_set_visible(native->widget, control.visible);
    ApplyAccessibleName(native->widget, control);
  }
  control.native = native.release();
}

void GtkBackend::DestroyNative(Window& top) {
  std::unique_ptr<TopLevelNative> native(TopOf(top));
  // Cleared before anything is torn down, so a Changed call for this window during the teardown
  // returns at once.
  top.native = nullptr;
  // Views let go of their rows first: a tree view destroyed with its model
  // announces every cell's departure to the accessibility bridge.
  for (auto& child : top.children) {
    if (ControlNative* control = ControlOf(*child); control && control->list) control->list->Detach();
  }
  // The window (and every widget in it) goes first, then the models the views read.
  native.reset();
  for (auto& child : top.children) {
    delete ControlOf(*child);
    child->native = nullptr;
  }
}

void GtkBackend::Changed(Window& window, unsigned changes) {
  // Changes made before the native side exists can be dropped, because CreateNative reads the
  // window's state as it is by then.
  if (!window.native) return;
  if (window.IsTopLevel()) {
    TopLevelChanged(window, changes);
  } else {
    ControlChanged(window, changes);
  }
}

void GtkBackend::ApplyTopLevelIcons(Window& top) {
  // A window with no icon of its own (the About box) shows its owner's in
  // the caption rather than a generic one.
  const Window* source = &top;
  while (source && !source->iconBig && !source->iconSmall) source = source->owner;
  if (!source) return;
  HICON bigIcon = source->iconBig ? source->iconBig : source->iconSmall;
  HICON smallIcon = source->iconSmall ? source->iconSmall : source->iconBig;
  std::vector<GdkPixbuf*> windowIcons = m_icons.All(bigIcon);
  if (smallIcon != bigIcon) windowIcons.push_back(m_icons.Get(smallIcon, kSmallIconSize));
  TopOf(top)->shell->SetIcons(windowIcons, m_icons.Surface(smallIcon, kSmallIconSize, ScaleOf(top)).get());
}

void GtkBackend::TopLevelChanged(Window& top, unsigned changes) {
  WindowShell& shell = *TopOf(top)->shell;
  if (changes & kChangeText) shell.SetCaption(top.text.str());
  if (changes & kChangeIcon) ApplyTopLevelIcons(top);
  if (changes & kChangeGeometry) shell.SetClientSize(RectWidth(top.rect), RectHeight(top.rect));
  if (changes & kChangeIconic) gtk_widget_queue_draw(GTK_WIDGET(shell.Client()));
  // kChangeEnabled is left to GTK: a modal window already keeps input from its owner.
  if (changes & kChangeMenu) shell.RebuildMenu();
  if (changes & kChangeStyle) ApplyDropTarget(GTK_WIDGET(shell.Window()), top);
  if (changes & kChangeVisible) shell.SetVisible(top.visible);
}

void GtkBackend::ControlChanged(Window& control, unsigned changes) {
  ControlNative& native = *ControlOf(control);
  if (!native.widget) return;
  if (changes & kChangeText) {
    ApplyAccessibleName(native.widget, control);
    if (control.kind == WindowKind::PushButton) {
      gtk_button_set_label(GTK_BUTTON(native.widget), MnemonicLabel(control.text.str()).c_str());
    } else if (control.kind == WindowKind::StaticText) {
      SetStaticText(GTK_LABEL(native.widget), control);
    } else if (control.kind == WindowKind::Edit) {
      UpdateEdit(native.widget, control);
    } else if (native.list) {
      native.list->SetAccessibleName(control.accessibleName.str());
    }
  }
  if ((changes & kChangeValue) && control.kind == WindowKind::ProgressBar) UpdateProgressBar(native.widget, control);
  if ((changes & kChangeIcon) && IsIconStatic(control)) {
    gtk_image_set_from_surface(GTK_IMAGE(native.widget),
                               m_icons.Surface(control.icon, kIconSize, gtk_widget_get_scale_factor(native.widget)).get());
  }
  if (changes & kChangeEnabled) gtk_widget_set_sensitive(native.widget, control.enabled);
  if (changes & kChangeVisible) gtk_widget_set_visible(native.widget, control.visible);
  if (changes & kChangeGeometry) {
    gtk_widget_set_size_request(native.widget, RectWidth(control.rect), RectHeight(control.rect));
    gtk_fixed_move(GTK_FIXED(gtk_widget_get_parent(native.widget)), native.widget, control.rect.left,
                   control.rect.top);
  }
  if (native.list) {
    if (changes & kChangeColumns) native.list->SyncColumns();
    if (changes & kChangeRows) {
      BenchTrace("rows-changed", control.list ? control.list->RowCount() : 0);
      native.list->Attach();
      BenchTrace("view-attached");
      if (BenchTraceEnabled()) {
        const long rows = control.list ? control.list->RowCount() : 0;
        AfterNextFrame(&control, [rows] { BenchTrace("rows-drawn", rows); });
      }
    }
  }
}

void GtkBackend::ListWillChange(Window& listView) {
  BenchTrace("rows-will-change");
  // Repeated calls within one batch are harmless, since Detach returns at once when the view is
  // already detached. A list without a native side is skipped.
  if (ControlNative* native = ControlOf(listView); native && native->list) native->list->Detach();
}

// The desktop's handler of file:// folders, its file manager.
bool GtkBackend::ShowFolder(const std::string& folder) {
  gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
  if (uri == nullptr) return false;
  GError* error = nullptr;
  const gboolean shown = gtk_show_uri_on_window(nullptr, uri, GDK_CURRENT_TIME, &error);
  if (error != nullptr) g_error_free(error);
  g_free(uri);
  return shown != FALSE;
}

std::vector<int> GtkBackend::SelectedRows(Window& listView) {
  const ControlNative* native = ControlOf(listView);
  return native && native->list ? native->list->SelectedRows() : std::vector<int>();
}

void GtkBackend::RunModalLoop(const ModalLoop& loop) {
  while (!loop.Ended()) {
    DispatchPostedMessages();
    // Dispatching may itself end the loop. Without this second test the blocking iteration below
    // could wait for some unrelated event after the dialog had already finished.
    if (loop.Ended()) break;
    gtk_main_iteration_do(TRUE);
  }
}

void GtkBackend::Wake() {
  // A fresh source per wake-up, so that one can run inside a nested loop
  // started by a handler that an earlier one dispatched. Adding a source is
  // safe from a worker and wakes the main context where it waits.
  g_idle_add_full(G_PRIORITY_DEFAULT, DispatchFromIdle, nullptr, nullptr);
}

std::optional<std::string> GtkBackend::ChooseOpenFile(const OpenFileRequest& request) {
  // An empty title becomes "Open", whereas ChooseFolder passes its title on unchanged.
  return platform::gtk::ChooseFileToOpen(NativeWindowOf(request.owner), request.title.empty() ? "Open" : request.title,
                                         request.initialFolder);
}

std::optional<std::string> GtkBackend::ChooseFolder(const FolderRequest& request) {
  // The qualification is needed: inside the class, the plain name would find this member function
  // instead of the free one.
  return platform::gtk::ChooseFolder(NativeWindowOf(request.owner), request.title, request.initialFolder);
}

int GtkBackend::ShowMessageBox(const MessageBoxRequest& request) {
  return RunMessageBox(NativeWindowOf(request.owner), request);
}

}  // namespace platform::gtk

namespace platform {

std::unique_ptr<Backend> CreateDefaultBackend(int& argc, char**& argv) {
  // Nothing here draws with OpenGL, but GDK on X11 probes for it at start-up
  // and so loads the system's GL driver: tens of MB resident (a software
  // renderer brings its whole compiler). A GDK_GL the user set still wins.
  g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(&argc, &argv)) {
    // One line the user can act on, in place of GTK's own.
    const char* display = g_getenv("DISPLAY");
    const std::string why = display && *display ? "cannot open " + std::string(display) : "DISPLAY is not set";
    std::fprintf(stderr, "%s: no display to show the window on (%s)\n", g_get_prgname() ? g_get_prgname() : "tamblo",
                 why.c_str());
    return nullptr;
  }
  return std::make_unique<gtk::GtkBackend>();
}

}  // namespace platform
