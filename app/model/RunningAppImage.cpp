#include "model/RunningAppImage.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace tarnwick {

namespace {

// /proc/PID/mountinfo writes a space, tab, newline and backslash in a field as \ and three
// octal digits.
QString unescaped(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

bool holds(const QString& mountPoint, const QString& path) {
    return mountPoint == "/" || path == mountPoint || path.startsWith(mountPoint + '/');
}

} // namespace

QString RunningAppImage::path() {
    const auto image = qEnvironmentVariable("APPIMAGE");
    if (image.isEmpty()) return {};
    QFile mountinfo(QStringLiteral("/proc/self/mountinfo"));
    if (!mountinfo.open(QIODevice::ReadOnly)) return {};
    const auto executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return isImageOf(image, executable, mountinfo.readAll()) ? image : QString();
}

bool RunningAppImage::isImageOf(const QString& image, const QString& executable,
                                const QByteArray& mountinfo) {
    if (!image.startsWith('/') || !executable.startsWith('/')) return false;
    // The mount holding the executable: the one with the longest mount point above it.
    QString mountPoint, type, source;
    for (const auto& line : mountinfo.split('\n')) {
        // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER
        const auto fields = line.split(' ');
        const auto separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 5 || separator + 2 >= fields.size()) continue;
        const auto point = unescaped(fields[4]);
        if (!holds(point, executable) || point.size() <= mountPoint.size()) continue;
        mountPoint = point;
        type = unescaped(fields[separator + 1]);
        source = unescaped(fields[separator + 2]);
    }
    // An AppImage mounts itself through FUSE, naming the mount after the image's file.
    if (!type.startsWith(QStringLiteral("fuse"))) return false;
    const auto name = QFileInfo(image).fileName();
    if (source.startsWith('/'))
        return QFileInfo(source).canonicalFilePath() == QFileInfo(image).canonicalFilePath() &&
               !QFileInfo(image).canonicalFilePath().isEmpty();
    return QFileInfo(source).fileName() == name || type == QStringLiteral("fuse.") + name;
}

} // namespace tarnwick
