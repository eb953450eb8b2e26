#include "ListView.h"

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

ListView::ListView(const platform::ListViewStore& store, bool border, const char* accessibleName)
    : m_store(store),
      m_source(store),
      m_model(CreateRowModel(m_source)),
      m_scroller(gtk_scrolled_window_new(nullptr, nullptr)),
      m_view(GTK_TREE_VIEW(gtk_tree_view_new())) {
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(m_scroller), border ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  gtk_tree_view_set_fixed_height_mode(m_view, TRUE);
  gtk_tree_view_set_enable_search(m_view, FALSE);
  gtk_tree_view_set_headers_clickable(m_view, FALSE);
  gtk_container_add(GTK_CONTAINER(m_scroller), GTK_WIDGET(m_view));
  if (accessibleName && *accessibleName) {
    atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(m_view)), accessibleName);
  }
  SyncColumns();
  Attach();
  gtk_widget_show_all(m_scroller);
}

void ListView::Detach() {
  if (!m_attached) return;
  gtk_tree_view_set_model(m_view, nullptr);
  m_attached = false;
}

void ListView::Attach() {
  if (m_attached) return;
  gtk_tree_view_set_model(m_view, m_model.get());
  m_attached = true;
}

void ListView::SyncColumns() {
  const bool wasAttached = m_attached;
  Detach();
  while (GtkTreeViewColumn* old = gtk_tree_view_get_column(m_view, 0)) gtk_tree_view_remove_column(m_view, old);
  for (int i = 0; i < m_store.ColumnCount(); ++i) {
    gtk_tree_view_append_column(m_view, CreateColumn(*m_store.Column(i), i));
  }
  if (wasAttached) Attach();
}

}  // namespace platform::gtk
