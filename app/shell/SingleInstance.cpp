#include "SingleInstance.h"

#include "tarnwick/BuildInfo.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr int connectTimeout = 1000; // ms
const QByteArray showRequest = "show\n";

// A directory that is ours alone: not a link, owned by us, closed to everyone else.
bool isPrivateDirectory(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (auto* peer = server_.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith(showRequest.trimmed())) emit showRequested();
                peer->disconnectFromServer();
            });
        }
    });
}

QString SingleInstance::defaultSocketPath() {
    const auto name = QString::fromUtf8(BuildInfo::appID().data(),
                                        static_cast<qsizetype>(BuildInfo::appID().size()));
    const auto runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateDirectory(QFile::encodeName(runtime)))
        return runtime + "/" + name + ".socket";
    const auto fallback = QStringLiteral("/tmp/%1-%2").arg(name).arg(::getuid());
    const auto encoded = QFile::encodeName(fallback);
    ::mkdir(encoded.constData(), 0700);
    if (!isPrivateDirectory(encoded)) return {};
    return fallback + "/instance.socket";
}

SingleInstance::Role SingleInstance::claim() {
    if (path_.isEmpty()) return Role::Alone;
    // Two copies started at once must not both decide to be the first.
    QLockFile lock(path_ + ".lock");
    if (!lock.tryLock(3000)) return Role::Alone;

    QLocalSocket socket;
    socket.connectToServer(path_);
    if (socket.waitForConnected(connectTimeout)) {
        socket.write(showRequest);
        socket.waitForBytesWritten(connectTimeout);
        socket.waitForDisconnected(connectTimeout);
        return Role::Secondary;
    }
    // Nobody answers: a socket file left by a crash is stale.
    QLocalServer::removeServer(path_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(path_) ? Role::Primary : Role::Alone;
}

} // namespace tarnwick
