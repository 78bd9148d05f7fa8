#include "shell/SingleInstance.h"

#include "tarnwick/BuildInfo.h"
#include "tarnwick/io/UnixAddress.h"

#include <QFile>
#include <QLockFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnwick {

namespace {

constexpr int answerTimeout = 1000; // ms
constexpr qsizetype maximumRequest = 64;
constexpr char showRequest[] = "show\n";

// A directory that is ours alone: not a link, owned by us, closed to everyone else.
bool isPrivateDirectory(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

int unixSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// Asks a running copy to show its panel; false when nobody listens there.
bool askRunningCopy(const sockaddr_un& address) {
    const int fd = unixSocket();
    if (fd < 0) return false;
    bool asked = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (asked) {
        asked = ::send(fd, showRequest, sizeof showRequest - 1, MSG_NOSIGNAL) ==
                static_cast<ssize_t>(sizeof showRequest - 1);
        // The running copy closes the connection once it has read the request.
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, answerTimeout);
    }
    ::close(fd);
    return asked;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    notifier_.reset();
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(QFile::encodeName(path_).constData());
    }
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
    const auto encoded = QFile::encodeName(path_);
    const auto address = unixAddress(encoded.toStdString());
    if (!address) return Role::Alone;
    // Two copies started at once must not both decide to be the first.
    QLockFile lock(path_ + ".lock");
    if (!lock.tryLock(3000)) return Role::Alone;
    if (askRunningCopy(*address)) return Role::Secondary;

    // Nobody answers: a socket file left by a crash is stale.
    ::unlink(encoded.constData());
    listener_ = unixSocket();
    if (listener_ < 0) return Role::Alone;
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(encoded.constData(), 0600) != 0 || ::listen(listener_, 4) != 0) {
        ::close(listener_);
        listener_ = -1;
        return Role::Alone;
    }
    notifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SingleInstance::accept);
    return Role::Primary;
}

void SingleInstance::accept() {
    const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) return;
    // Read as it arrives: a silent or endless peer never holds up the event loop, and is let go
    // after answerTimeout or maximumRequest bytes.
    auto* reader = new QSocketNotifier(peer, QSocketNotifier::Read, this);
    connect(reader, &QObject::destroyed, [peer] { ::close(peer); });
    auto* limit = new QTimer(reader);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reader, &QObject::deleteLater);
    limit->start(answerTimeout);
    auto received = std::make_shared<QByteArray>();
    connect(reader, &QSocketNotifier::activated, this, [this, reader, peer, received] {
        char chunk[64];
        const auto n = ::recv(peer, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n > 0) received->append(chunk, n);
        const bool asked = received->startsWith(showRequest);
        if (asked || n <= 0 || received->size() >= maximumRequest) {
            reader->setEnabled(false);
            reader->deleteLater();
        }
        if (asked) emit showRequested();
    });
}

} // namespace tarnwick
