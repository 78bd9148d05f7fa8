#pragma once

#include <QRect>

class QScreen;

namespace tarnwick {

// The screen that holds an anchor on the desktop (the tray icon, a click), else the primary one.
QScreen* anchorScreen(const QRect& anchor);

} // namespace tarnwick
