/*
 * Picks a screen by the anchor's centre alone, so an anchor straddling two goes by its middle.
 */
#include "shell/AnchorScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace tarnwick {

QScreen* anchorScreen(const QRect& anchor) {
    if (auto* screen = QGuiApplication::screenAt(anchor.center())) return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace tarnwick
