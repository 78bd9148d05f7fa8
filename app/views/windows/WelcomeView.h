#pragma once

#include <QIcon>
#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;

namespace tarnwick {

// The first-run introduction: the icon, what Tarnwick does in three features, launch at login,
// and the way into the panel.
class WelcomeView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 600;
    static constexpr int trayPictureSize = 16;

    // trayIcon: what the tray shows, pictured in the line that says where to find it.
    WelcomeView(std::function<void()> onOpenPanel, std::function<void()> onDone, bool launchAtLogin,
                const QIcon& trayIcon = {}, QWidget* parent = nullptr);

    // The "Welcome to Tarnwick" window around a new view: 600 × 600 (less on a smaller
    // screen, where the introduction scrolls above the buttons), not resizable, no minimise
    // button, "Get Started" on Return.
    static QWidget* window(std::function<void()> onOpenPanel, std::function<void()> onDone,
                           bool launchAtLogin, const QIcon& trayIcon = {});

    QCheckBox* launchBox() const { return launch_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* startButton() const { return start_; }
    QWidget* trayPicture() const { return trayPicture_; }
    // The tray's icon changed (its count came in): the picture follows.
    void setTrayIcon(const QIcon& icon);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void launchChanged(bool on);

    QCheckBox* launch_;
    QPushButton* open_;
    QPushButton* start_;
    QWidget* bar_;
    QWidget* trayPicture_;
};

} // namespace tarnwick
