// The framework's progress bar control: a range and a position in it.
#pragma once

#include "CWnd.h"

class CProgressCtrl : public CWnd {
public:
  void SetRange32(int lower, int upper);
  int SetPos(int position);  // the previous position
  int GetPos() const;
};
