// Where the archive wrapper reports how far a listing has got, and hears
// that the user wants it stopped. The program's implementation is the
// progress window.
#pragma once

class ListProgress {
public:
  virtual ~ListProgress() = default;

  // `entries` listed so far. Returns false to stop: the listing fails and
  // the entries read so far are dropped.
  virtual bool OnListed(int entries) = 0;
};
