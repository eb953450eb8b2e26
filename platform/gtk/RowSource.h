// What the GTK list model reads its rows from. The rows live in the list
// control's own store (owned by the platform layer); the model never copies
// them, it asks for a cell's text when the view draws that cell.
#pragma once

namespace platform::gtk {

class RowSource {
public:
  virtual ~RowSource() = default;
  virtual int RowCount() const = 0;
  virtual int ColumnCount() const = 0;
  // Text of one cell, UTF-8; never null (an unset cell reads as "").
  // Valid until the store changes.
  virtual const char* CellText(int row, int column) const = 0;
};

}  // namespace platform::gtk
