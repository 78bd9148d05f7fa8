#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tarnwick {

// The panel in an ordinary window, for desktops that show no system tray: Tarnwick never runs
// where nobody can see it.
class NoTrayWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* notice = QT_TR_NOOP(
        "Your desktop shows no system tray. On GNOME, turn on the AppIndicator extension.");

    explicit NoTrayWindow(QWidget* parent = nullptr);

    void setContent(QWidget* panel);
    QWidget* takeContent();

signals:
    void shown();
    void closed(); // the user closed the window

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

} // namespace tarnwick
