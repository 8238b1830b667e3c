/*
 * Counts show and hide requests process-wide and sets or restores one blank override cursor only
 * as the count crosses below zero.
 */
#include "shells/qt/saver/CursorDisplay.h"

#include <QCursor>
#include <QGuiApplication>

namespace plume {

namespace {
int displayCount = 0;
bool blankInForce = false;
}  // namespace

int ShowCursorRequest(bool show) {
  displayCount += show ? 1 : -1;
  // E.g. hide, hide, show, show gives -1 (blank set), -2 and -1 (no change), then 0 (restored).
  const bool wantBlank = displayCount < 0;
  // Without qGuiApp, blankInForce stays as it was, so a later request makes the switch.
  if (wantBlank != blankInForce && qGuiApp) {
    if (wantBlank)
      QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else
      QGuiApplication::restoreOverrideCursor();
    blankInForce = wantBlank;
  }
  return displayCount;
}

}  // namespace plume
