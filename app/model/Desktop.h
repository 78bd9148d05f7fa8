#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace tarnwick {

// What the store asks of the desktop: a browser, the clipboard, the file manager.
struct Desktop {
    std::function<void(const QUrl&)> openUrl;
    std::function<void(const QString&)> setClipboardText;
    std::function<void(const QString& path)> revealFile; // the item selected in its folder
    std::function<void(const QString& path)> openFolder;

    // QDesktopServices, QClipboard and the file manager's D-Bus interface.
    static Desktop system();
};

} // namespace tarnwick
