#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>

namespace tarnwick {

// One running copy per user. The first copy listens on a Unix socket in the user's private
// runtime directory; a later copy connects, asks it to show its panel, and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,   // this copy runs; showRequested arrives when another one starts
        Secondary, // another copy runs and was asked to show its panel
        Alone,     // no private place for the socket: this copy runs unguarded
    };

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/<app id>.socket; without that directory, a private directory of the
    // user's own under /tmp. Empty when no such place can be made safely.
    static QString defaultSocketPath();

    Role claim();
    const QString& socketPath() const { return path_; }

signals:
    void showRequested();

private:
    void accept();

    QString path_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tarnwick
