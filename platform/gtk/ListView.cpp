#include "ListView.h"

#include <algorithm>

#include "Messages.h"
#include "RowModel.h"

namespace platform::gtk {
namespace {

float AlignmentOf(int format) {
  switch (format & 0x3) {
    case LVCFMT_RIGHT:
      return 1.0f;
    case LVCFMT_CENTER:
      return 0.5f;
    default:
      return 0.0f;
  }
}

GtkTreeViewColumn* CreateColumn(const platform::ListColumn& column, int index) {
  GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
  const float align = AlignmentOf(column.format);
  g_object_set(renderer, "xalign", align, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  GtkTreeViewColumn* result =
      gtk_tree_view_column_new_with_attributes(column.heading, renderer, "text", index, nullptr);
  // Fixed-height mode needs fixed-width columns; the store's width is in pixels, as on the original.
  gtk_tree_view_column_set_sizing(result, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_fixed_width(result, column.width > 0 ? column.width : 1);
  gtk_tree_view_column_set_resizable(result, TRUE);
  gtk_tree_view_column_set_alignment(result, align);
  return result;
}

}  // namespace

ListView::ListView(const platform::ListViewStore& store, bool border)
    : m_store(store),
      m_source(store),
      m_model(CreateRowModel(m_source)),
      m_scroller(gtk_scrolled_window_new(nullptr, nullptr)),
      m_view(CreateView()) {
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(m_scroller), border ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  gtk_container_add(GTK_CONTAINER(m_scroller), GTK_WIDGET(m_view));
  SyncColumns();
  gtk_tree_view_set_model(m_view, m_model.get());
  m_attached = true;
  Name(m_view);
  gtk_widget_show_all(m_scroller);
}

GtkTreeView* ListView::CreateView() {
  auto* view = GTK_TREE_VIEW(gtk_tree_view_new());
  gtk_tree_view_set_fixed_height_mode(view, TRUE);
  // Ctrl+F, or typing in the list, finds a row by the start of its name
  // (GTK's own search: it looks at rows only while the user types).
  gtk_tree_view_set_enable_search(view, TRUE);
  gtk_tree_view_set_search_column(view, 0);
  gtk_tree_view_set_headers_clickable(view, FALSE);
  // Shift and Ctrl with a click or the arrows, and Ctrl+A, as in a file manager.
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(view), GTK_SELECTION_MULTIPLE);
  return view;
}

std::vector<int> ListView::SelectedRows() const {
  std::vector<int> rows;
  if (!m_attached) return rows;
  GList* paths = gtk_tree_selection_get_selected_rows(gtk_tree_view_get_selection(m_view), nullptr);
  for (GList* item = paths; item != nullptr; item = item->next) {
    const int* indices = gtk_tree_path_get_indices(static_cast<GtkTreePath*>(item->data));
    if (indices != nullptr) rows.push_back(indices[0]);
  }
  g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Also creates the view's accessible object, so only once the view has its model.
void ListView::Name(GtkTreeView* view) const {
  if (!m_accessibleName.empty()) atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(view)), m_accessibleName.c_str());
}

void ListView::SetAccessibleName(const std::string& name) {
  if (name == m_accessibleName) return;
  m_accessibleName = name;
  Name(m_view);
}

void ListView::Detach() {
  if (!m_attached) return;
  // Cheap at any row count: a tree view drops its model without a signal per row.
  gtk_tree_view_set_model(m_view, nullptr);
  m_attached = false;
}

void ListView::Attach() {
  if (m_attached) return;
  ReplaceView();
  m_attached = true;
}

void ListView::ReplaceView() {
  GtkTreeView* old = m_view;
  GtkTreeView* view = CreateView();
  // The columns move with their widths as the user left them; the old view
  // has no model, so taking them away announces nothing per row.
  while (GtkTreeViewColumn* column = gtk_tree_view_get_column(old, 0)) {
    g_object_ref(column);
    gtk_tree_view_remove_column(old, column);
    gtk_tree_view_append_column(view, column);
    g_object_unref(column);
  }
  gtk_tree_view_set_model(view, m_model.get());
  Name(view);
  const bool focused = gtk_widget_has_focus(GTK_WIDGET(old));
  gtk_container_remove(GTK_CONTAINER(m_scroller), GTK_WIDGET(old));
  m_view = view;
  gtk_container_add(GTK_CONTAINER(m_scroller), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  if (focused) gtk_widget_grab_focus(GTK_WIDGET(view));
}

void ListView::HeaderClicked(GtkTreeViewColumn* column, gpointer self) {
  auto* list = static_cast<ListView*>(self);
  const int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(column), "tamblo-column"));
  if (list->m_headerClicked) list->m_headerClicked(index);
}

void ListView::SyncColumns() {
  const bool wasAttached = m_attached;
  Detach();
  while (GtkTreeViewColumn* old = gtk_tree_view_get_column(m_view, 0)) gtk_tree_view_remove_column(m_view, old);
  for (int i = 0; i < m_store.ColumnCount(); ++i) {
    GtkTreeViewColumn* column = CreateColumn(*m_store.Column(i), i);
    if (m_headerClicked) {
      g_object_set_data(G_OBJECT(column), "tamblo-column", GINT_TO_POINTER(i));
      g_signal_connect(column, "clicked", G_CALLBACK(&ListView::HeaderClicked), this);
      gtk_tree_view_column_set_clickable(column, TRUE);
    }
    gtk_tree_view_append_column(m_view, column);
  }
  if (wasAttached) Attach();
}

}  // namespace platform::gtk
