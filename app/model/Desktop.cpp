/*
 * Supplies the desktop actions as function objects built on Qt. Revealing a file starts as an
 * asynchronous D-Bus call; when that ends in an error, the fallback opens the containing folder
 * instead. Bus, timeout and fallback are captured by value, so the returned function stays usable
 * after fileManagerReveal has returned.
 */
#include "model/Desktop.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

namespace tarnwick {

namespace {

void openFolderOf(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

Desktop Desktop::system() {
    return Desktop{
        [](const QUrl& url) { QDesktopServices::openUrl(url); },
        [](const QString& text) {
            if (auto* clipboard = QGuiApplication::clipboard()) {
                clipboard->clear();
                clipboard->setText(text);
            }
        },
        [](const QString& path) {
            // Without a file manager service, the containing folder is opened instead.
            fileManagerReveal(QDBusConnection::sessionBus(), 3000, [](const QString& item) {
                openFolderOf(QFileInfo(item).absolutePath());
            })(path);
        },
        openFolderOf,
    };
}

std::function<void(const QString&)>
Desktop::fileManagerReveal(QDBusConnection bus, int timeout,
                           std::function<void(const QString&)> fallback) {
    return [bus, timeout, fallback = std::move(fallback)](const QString& path) {
        auto message = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                      "/org/freedesktop/FileManager1",
                                                      "org.freedesktop.FileManager1", "ShowItems");
        // ShowItems takes a list of URIs and a startup id: the path goes as a one-item list of
        // file URLs, the id stays empty.
        message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // The answer, or its absence, comes back through the event loop: the caller (a click in
        // the panel) never waits for the file manager.
        auto* call = new QDBusPendingCallWatcher(bus.asyncCall(message, timeout));
        // The watcher is also the context object, so the connection ends with it.
        QObject::connect(call, &QDBusPendingCallWatcher::finished, call,
                         [path, fallback](QDBusPendingCallWatcher* done) {
                             if (done->isError()) fallback(path);
                             // Deleted through the event loop because this runs inside the
                             // watcher's own signal.
                             done->deleteLater();
                         });
    };
}

} // namespace tarnwick
