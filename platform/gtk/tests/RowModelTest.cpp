/*
 * Checks the GTK tree model built over a RowSource, using public GtkTreeModel calls. Both tests
 * fill a TableSource, hand it to CreateRowModel, then reach rows by iterator or by path. The
 * source is declared before the model and so outlives it. Both tests also change the source after
 * the model exists, since reading through to it is the behaviour under test.
 */
#include "RowModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::gtk {
namespace {

class TableSource final : public RowSource {
public:
  std::vector<std::vector<std::string>> rows;
  int columns = 3;
  int RowCount() const override { return static_cast<int>(rows.size()); }
  int ColumnCount() const override { return columns; }
  const char* CellText(int row, int column) const override {
    const auto& cells = rows[static_cast<size_t>(row)];
    // Rows may be shorter than the column count: {"b.txt", "2"} gives "" for column 2. The pointer
    // leads into rows, so it holds only until that row changes.
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)].c_str() : "";
  }
};

// Copies the text before g_value_unset, which may free the string behind it. A null string becomes
// "(null)", so it can't pass for an empty cell.
std::string Text(GtkTreeModel* model, GtkTreeIter* iter, int column) {
  GValue value = G_VALUE_INIT;
  gtk_tree_model_get_value(model, iter, column, &value);
  const char* text = g_value_get_string(&value);
  std::string result = text ? text : "(null)";
  g_value_unset(&value);
  return result;
}

TEST(RowModelTest, AFlatListOfStringColumnsReadLive) {
  TableSource source;
  source.rows = {{"c.txt", "3", "30"}, {"b.txt", "2"}, {"a.txt", "1", "10"}};
  GObjectRef<GtkTreeModel> model = CreateRowModel(source);
  GtkTreeModel* m = model.get();

  EXPECT_EQ(gtk_tree_model_get_n_columns(m), 3);
  EXPECT_EQ(gtk_tree_model_get_column_type(m, 2), G_TYPE_STRING);
  EXPECT_TRUE(gtk_tree_model_get_flags(m) & GTK_TREE_MODEL_LIST_ONLY);
  EXPECT_EQ(gtk_tree_model_iter_n_children(m, nullptr), 3);

  std::vector<std::string> names;
  GtkTreeIter iter;
  for (gboolean ok = gtk_tree_model_get_iter_first(m, &iter); ok; ok = gtk_tree_model_iter_next(m, &iter)) {
    names.push_back(Text(m, &iter, 0));
    EXPECT_FALSE(gtk_tree_model_iter_has_child(m, &iter));
    EXPECT_EQ(gtk_tree_model_iter_n_children(m, &iter), 0);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));

  ASSERT_TRUE(gtk_tree_model_iter_nth_child(m, &iter, nullptr, 1));
  EXPECT_EQ(Text(m, &iter, 1), "2");
  EXPECT_EQ(Text(m, &iter, 2), "");  // a cell never set reads empty
  // The path is the caller's to free. Turning it back into an iterator must lead to the same row.
  GtkTreePath* path = gtk_tree_model_get_path(m, &iter);
  gchar* pathText = gtk_tree_path_to_string(path);
  EXPECT_STREQ(pathText, "1");
  g_free(pathText);
  GtkTreeIter again;
  ASSERT_TRUE(gtk_tree_model_get_iter(m, &again, path));
  EXPECT_EQ(Text(m, &again, 0), "b.txt");
  gtk_tree_path_free(path);

  // The model keeps nothing: a row added to the source is there at once.
  source.rows.push_back({"new.txt", "0", "0"});
  EXPECT_EQ(gtk_tree_model_iter_n_children(m, nullptr), 4);
  source.columns = 4;
  EXPECT_EQ(gtk_tree_model_get_n_columns(m), 4);
}

TEST(RowModelTest, NoIteratorOutsideTheRows) {
  TableSource source;
  GObjectRef<GtkTreeModel> model = CreateRowModel(source);
  GtkTreeModel* m = model.get();
  GtkTreeIter iter;
  EXPECT_FALSE(gtk_tree_model_get_iter_first(m, &iter));
  EXPECT_FALSE(gtk_tree_model_iter_nth_child(m, &iter, nullptr, 0));
  EXPECT_FALSE(gtk_tree_model_iter_nth_child(m, &iter, nullptr, -1));

  source.rows = {{"only"}};
  ASSERT_TRUE(gtk_tree_model_get_iter_first(m, &iter));
  GtkTreeIter child;
  EXPECT_FALSE(gtk_tree_model_iter_children(m, &child, &iter));  // a flat list has no children
  EXPECT_FALSE(gtk_tree_model_iter_nth_child(m, &child, &iter, 0));
  GtkTreeIter parent;
  EXPECT_FALSE(gtk_tree_model_iter_parent(m, &parent, &iter));
  // Stepping back changes its argument even on failure, so a copy is used and iter stays valid for
  // the iter_next check.
  GtkTreeIter previous = iter;
  EXPECT_FALSE(gtk_tree_model_iter_previous(m, &previous));
  EXPECT_FALSE(gtk_tree_model_iter_next(m, &iter));

  // The -1 ends the index list, so this is path 0:0, a child of the first row.
  GtkTreePath* deep = gtk_tree_path_new_from_indices(0, 0, -1);
  EXPECT_FALSE(gtk_tree_model_get_iter(m, &iter, deep));
  gtk_tree_path_free(deep);
  // Path 1 is one past the single row at index 0.
  GtkTreePath* past = gtk_tree_path_new_from_indices(1, -1);
  EXPECT_FALSE(gtk_tree_model_get_iter(m, &iter, past));
  gtk_tree_path_free(past);
}

}  // namespace
}  // namespace platform::gtk
