#pragma once

#include <QDBusConnection>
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

    // Shows path selected in a file manager (org.freedesktop.FileManager1 on bus) without waiting;
    // fallback gets the path when the call fails or no answer comes within timeout ms.
    static std::function<void(const QString& path)>
    fileManagerReveal(QDBusConnection bus, int timeout,
                      std::function<void(const QString& path)> fallback);
};

} // namespace tarnwick
