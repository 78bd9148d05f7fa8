/*
 * Turns start at login on and off by writing or removing one autostart desktop entry. Both
 * isEnabled() and set() parse the file at entryPath() afresh and look for the marker key, which
 * tells this program's entry from one somebody else put there. The Exec value is built from
 * program() and execArgument() when writing and built again when checking, so the two must keep
 * giving the same text for the same installation.
 */
#include "model/LaunchAtLogin.h"

#include "model/RunningAppImage.h"
#include "tarnwick/BuildInfo.h"
#include "tarnwick/io/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>

namespace tarnwick {

namespace {

using Entry = std::map<QString, QString>;

QString appID() {
    return QString::fromUtf8(BuildInfo::appID().data(),
                             static_cast<qsizetype>(BuildInfo::appID().size()));
}

// The keys of the [Desktop Entry] group; absent when the file cannot be read.
std::optional<Entry> readEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    Entry entry;
    bool inGroup = false;
    while (!file.atEnd()) {
        const auto line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('[')) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const auto equals = line.indexOf('=');
        // Keys of other groups, comments and lines without a key before the equals sign are
        // skipped.
        if (!inGroup || line.startsWith('#') || equals <= 0) continue;
        // emplace keeps the first value when a key is repeated.
        entry.emplace(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return entry;
}

bool isOurs(const Entry& entry) {
    const auto found = entry.find(QString::fromUtf8(LaunchAtLogin::marker));
    return found != entry.end() && found->second == QStringLiteral("true");
}

} // namespace

QString LaunchAtLogin::execArgument(QString argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Decided before the percent signs are doubled; a percent sign alone calls for no quotes. For
    // example, /opt/a%b becomes /opt/a%%b, while /opt/my app becomes "/opt/my app" with the
    // quotes.
    const bool needs =
        std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    argument.replace('%', QStringLiteral("%%"));
    if (!needs) return argument;
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

QString LaunchAtLogin::entryPath() {
    auto config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls back to ~/.config.
    if (!config.startsWith('/')) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + appID() + QStringLiteral(".desktop");
}

QString LaunchAtLogin::program() {
    const auto appImage = RunningAppImage::path();
    if (!appImage.isEmpty()) return appImage;
    const auto self = QCoreApplication::applicationFilePath();
    const auto name = QFileInfo(self).fileName();
    const auto onPath = QStandardPaths::findExecutable(name);
    // Compared by canonical path, so a symlink on the PATH counts as this program, while another
    // program of the same name does not and the full path is used.
    if (!onPath.isEmpty() &&
        QFileInfo(onPath).canonicalFilePath() == QFileInfo(self).canonicalFilePath())
        return name;
    return self;
}

bool LaunchAtLogin::isEnabled() {
    const auto entry = readEntry(entryPath());
    if (!entry || !isOurs(*entry)) return false;
    const auto hidden = entry->find(QStringLiteral("Hidden"));
    if (hidden != entry->end() && hidden->second == QStringLiteral("true")) return false;
    const auto exec = entry->find(QStringLiteral("Exec"));
    // An entry left by a copy at another path reads as disabled, because its Exec text differs.
    return exec != entry->end() && exec->second == execArgument(program());
}

std::optional<QString> LaunchAtLogin::set(bool enabled) {
    const auto path = entryPath();
    const auto existing = readEntry(path);
    // A file that exists but cannot be read counts as not ours.
    if (QFileInfo::exists(path) && (!existing || !isOurs(*existing))) {
        if (!enabled) return std::nullopt; // not ours: there is nothing of ours to remove
        return QCoreApplication::translate("LaunchAtLogin",
                                           "%1 is in the way and was left as it is.")
            .arg(path);
    }
    if (!enabled) {
        QFile file(path);
        if (file.exists() && !file.remove()) return file.errorString();
        return std::nullopt;
    }
    // The single arg() call fills all three places in one pass, so a %2 within the Exec path is
    // not taken for a placeholder.
    const auto text = QStringLiteral("[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name=Tarnwick\n"
                                     "Comment=Your local servers in the system tray\n"
                                     "Exec=%1\n"
                                     "Icon=%2\n"
                                     "Terminal=false\n"
                                     "X-GNOME-Autostart-enabled=true\n"
                                     "%3=true\n")
                          .arg(execArgument(program()), appID(), QString::fromUtf8(marker));
    if (!AtomicFile::replace(QFile::encodeName(path).toStdString(), text.toUtf8().toStdString()))
        return QCoreApplication::translate("LaunchAtLogin", "%1 could not be written.").arg(path);
    return std::nullopt;
}

} // namespace tarnwick
