#include "Desktop.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

namespace tarnwick {

namespace {

void openFolderOf(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// org.freedesktop.FileManager1.ShowItems selects the item in a file manager window; without
// such a service the containing folder is opened instead.
void revealItem(const QString& path) {
    auto message = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                  "/org/freedesktop/FileManager1",
                                                  "org.freedesktop.FileManager1", "ShowItems");
    message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const auto reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage) openFolderOf(QFileInfo(path).absolutePath());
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
        revealItem,
        openFolderOf,
    };
}

} // namespace tarnwick
