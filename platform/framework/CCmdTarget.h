// The root of every class with a message map: the application and the windows.
#pragma once

#include "MessageMap.h"

class CCmdTarget {
public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

  // Runs the handler of command `id` with notification `code` found along
  // the message-map chain; FALSE when no table has a row for it.
  virtual BOOL OnCmdMsg(UINT id, int code);

protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The first row for the message along the chain, most derived table first.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};
