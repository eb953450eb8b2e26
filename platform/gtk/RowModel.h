// A GtkTreeModel (flat list, string columns) over a RowSource.
//
// Iterators carry the row index, so a lookup is O(1) and the model keeps no
// per-row state. It emits no change signals: the owner detaches the model
// from its view before the rows change and attaches it again afterwards,
// which lets the view rebuild its row tree once instead of once per row.
//
// Not supported: sorting, trees, changes while attached to a view.
#pragma once

#include <gtk/gtk.h>

#include "GObjectRef.h"
#include "RowSource.h"

namespace platform::gtk {

// Every column is G_TYPE_STRING; their number is the source's, read live
// (columns, too, change only while detached). The source must outlive the model.
GObjectRef<GtkTreeModel> CreateRowModel(const RowSource& source);

}  // namespace platform::gtk
