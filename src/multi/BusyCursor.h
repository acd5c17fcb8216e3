// The busy (hourglass) cursor for as long as the object lives; the cursor shown before
// comes back when it is destroyed, whatever way the scope is left.
#pragma once

#include <QApplication>
#include <QCursor>

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};
