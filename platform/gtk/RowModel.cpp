/*
 * Answers GTK's tree model interface by asking a RowSource. An iterator is just a row number in
 * user_data, marked with the model's stamp. SetIter alone fills iterators and checks the row
 * against the current count, so stepping past either end gives FALSE. The object is created
 * without a source and gets it right afterwards, before anyone else can call the model.
 */
#include "RowModel.h"

namespace platform::gtk {
namespace {

// The parent has to stay the first field, because GObject and Self() use one pointer for both
// types. The source is borrowed and not freed here.
struct TamRowModel {
  GObject parent;
  const RowSource* source;
  gint stamp;
};

struct TamRowModelClass {
  GObjectClass parentClass;
};

void TamRowModelInterfaceInit(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(TamRowModel, tam_row_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, TamRowModelInterfaceInit))

TamRowModel* Self(GtkTreeModel* model) { return reinterpret_cast<TamRowModel*>(model); }

int RowOf(const GtkTreeIter* iter) { return GPOINTER_TO_INT(iter->user_data); }

gboolean SetIter(TamRowModel* self, GtkTreeIter* iter, int row) {
  if (row < 0 || row >= self->source->RowCount()) {
    // A zero stamp marks the iterator as invalid. With 3 rows, IterNext on row 2 asks for row 3
    // and ends here.
    iter->stamp = 0;
    return FALSE;
  }
  iter->stamp = self->stamp;
  iter->user_data = GINT_TO_POINTER(row);
  iter->user_data2 = nullptr;
  iter->user_data3 = nullptr;
  return TRUE;
}

GtkTreeModelFlags GetFlags(GtkTreeModel*) { return GTK_TREE_MODEL_LIST_ONLY; }

gint GetNColumns(GtkTreeModel* model) { return Self(model)->source->ColumnCount(); }

GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_STRING; }

gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
  if (gtk_tree_path_get_depth(path) != 1) return FALSE;
  return SetIter(Self(model), iter, gtk_tree_path_get_indices(path)[0]);
}

GtkTreePath* GetPath(GtkTreeModel*, GtkTreeIter* iter) {
  // The -1 ends the argument list; it isn't an index.
  return gtk_tree_path_new_from_indices(RowOf(iter), -1);
}

void GetValue(GtkTreeModel* model, GtkTreeIter* iter, gint column, GValue* value) {
  TamRowModel* self = Self(model);
  // Set up before the range check, so that a row or column out of range still leaves the caller a
  // valid string value, holding null.
  g_value_init(value, G_TYPE_STRING);
  int row = RowOf(iter);
  if (row < 0 || row >= self->source->RowCount() || column < 0 || column >= self->source->ColumnCount()) return;
  // Static: the view copies what it needs, and the store keeps the text alive until it changes.
  g_value_set_static_string(value, self->source->CellText(row, column));
}

gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) {
  return SetIter(Self(model), iter, RowOf(iter) + 1);
}

gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
  return SetIter(Self(model), iter, RowOf(iter) - 1);
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
  if (parent) return FALSE;
  return SetIter(Self(model), iter, 0);
}

gboolean IterHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }

gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
  // A null iterator stands for the root, whose children are the rows; a row itself has none.
  return iter ? 0 : Self(model)->source->RowCount();
}

gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
  if (parent) return FALSE;
  return SetIter(Self(model), iter, n);
}

gboolean IterParent(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) { return FALSE; }

void TamRowModelInterfaceInit(GtkTreeModelIface* iface) {
  iface->get_flags = GetFlags;
  iface->get_n_columns = GetNColumns;
  iface->get_column_type = GetColumnType;
  iface->get_iter = GetIter;
  iface->get_path = GetPath;
  iface->get_value = GetValue;
  iface->iter_next = IterNext;
  iface->iter_previous = IterPrevious;
  iface->iter_children = IterChildren;
  iface->iter_has_child = IterHasChild;
  iface->iter_n_children = IterNChildren;
  iface->iter_nth_child = IterNthChild;
  iface->iter_parent = IterParent;
}

void tam_row_model_init(TamRowModel* self) {
  self->source = nullptr;
  self->stamp = g_random_int();
}

void tam_row_model_class_init(TamRowModelClass*) {}

}  // namespace

GObjectRef<GtkTreeModel> CreateRowModel(const RowSource& source) {
  auto* self = static_cast<TamRowModel*>(g_object_new(tam_row_model_get_type(), nullptr));
  // Must follow g_object_new, since tam_row_model_init takes no arguments and leaves the source
  // null.
  self->source = &source;
  return GObjectRef<GtkTreeModel>(GTK_TREE_MODEL(self));
}

}  // namespace platform::gtk
