// A report-style list view on GTK: a GtkTreeView in fixed-height mode inside
// a scrolled window, reading the control's own ListViewStore through a
// RowModel. The view is detached from the model while the core changes the
// rows and attached again once the batch is over, so inserting many rows in
// one handler costs one rebuild of the view's row tree.
//
// The rows come back in a new tree view, which takes over the columns, the
// accessible name and the keyboard focus. A tree view whose accessible
// object exists announces every cell of a model it is given to the
// accessibility bridge, one signal each, and the bridge forwards them to any
// listening assistive tool: seconds for a million rows. A new view has no
// accessible object yet, so it takes the model silently; assistive tools see
// one table replaced by another and ask it for the cells they show.
//
// Rows are selected as in a file manager (Shift, Ctrl, Ctrl+A); the program
// reads the selection when it asks (SelectedRows). A new set of rows starts
// with none selected.
// A click on a header is reported (OnHeaderClicked); the program sorts.
// Ctrl+F and typing in the list find a row by the start of its name.
// Not supported: setting the selection, images, a sort arrow in the header.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "GObjectRef.h"
#include "ListViewStore.h"
#include "RowSource.h"

namespace platform::gtk {

class ListView {
public:
  ListView(const platform::ListViewStore& store, bool border);
  ListView(const ListView&) = delete;
  ListView& operator=(const ListView&) = delete;

  // The outermost widget (the scrolled window); owned by its container once placed.
  GtkWidget* Widget() const { return m_scroller; }
  GtkTreeView* View() const { return m_view; }

  // Never the control's text: a list view's text is a template's
  // placeholder that nobody sees.
  void SetAccessibleName(const std::string& name);

  // Detach before the rows change; Attach once they have.
  void Detach();
  void Attach();
  // Rebuilds the columns from the store (headings, widths, alignment).
  void SyncColumns();
  // The selected rows, ascending (none while detached).
  std::vector<int> SelectedRows() const;
  // Makes the headers clickable, each click reported with its column
  // (from the next SyncColumns on).
  void OnHeaderClicked(std::function<void(int column)> clicked) { m_headerClicked = std::move(clicked); }

private:
  static GtkTreeView* CreateView();
  static void HeaderClicked(GtkTreeViewColumn* column, gpointer self);
  void Name(GtkTreeView* view) const;
  void ReplaceView();

  class StoreSource final : public RowSource {
  public:
    explicit StoreSource(const platform::ListViewStore& store) : m_store(store) {}
    int RowCount() const override { return m_store.RowCount(); }
    int ColumnCount() const override { return m_store.ColumnCount(); }
    const char* CellText(int row, int column) const override { return m_store.Cell(row, column).data(); }

  private:
    const platform::ListViewStore& m_store;
  };

  const platform::ListViewStore& m_store;
  StoreSource m_source;
  GObjectRef<GtkTreeModel> m_model;
  GtkWidget* m_scroller;
  GtkTreeView* m_view;
  std::string m_accessibleName;
  std::function<void(int column)> m_headerClicked;
  bool m_attached = false;
};

}  // namespace platform::gtk
