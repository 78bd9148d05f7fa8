#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace tarnwick {

class SymbolButton;

// The panel's last line: the hint, then the settings and quit buttons.
class PanelFooter final : public QWidget {
    Q_OBJECT
public:
    PanelFooter(std::function<void()> onSettings, std::function<void()> onQuit,
                QWidget* parent = nullptr);

    QLabel* hint() const { return hint_; }
    SymbolButton* settingsButton() const { return settings_; }
    SymbolButton* quitButton() const { return quit_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void tint();

    QLabel* hint_;
    SymbolButton* settings_;
    SymbolButton* quit_;
};

} // namespace tarnwick
