/*
 * Lays out the hint on the left and two symbol buttons on the right, and forwards their clicks to
 * the functions given at construction. The buttons ask for their colour as they paint, while the
 * hint's colour is stored in its palette and has to be set again by tint.
 */
#include "views/panel/PanelFooter.h"

#include "views/kit/Fonts.h"
#include "views/kit/SymbolButton.h"
#include "views/kit/Tint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace tarnwick {

PanelFooter::PanelFooter(std::function<void()> onSettings, std::function<void()> onQuit,
                         QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(8);
    hint_ = new QLabel(tr("Click to open · Right-click for more"), this);
    hint_->setFont(Fonts::sized(11));
    layout->addWidget(hint_);
    layout->addStretch(1);
    const auto secondary = [this] { return Tint::secondary(palette()); };
    settings_ =
        new SymbolButton(QStringLiteral("gearshape"), 14, 22, secondary, tr("Settings…"), this);
    // The function is called without a check, so it must not be empty.
    connect(settings_, &QAbstractButton::clicked, this, [onSettings] { onSettings(); });
    quit_ = new SymbolButton(QStringLiteral("power"), 14, 22, secondary, tr("Quit Tarnwick"), this);
    connect(quit_, &QAbstractButton::clicked, this, [onQuit] { onQuit(); });
    layout->addWidget(settings_);
    layout->addWidget(quit_);
    tint();
}

void PanelFooter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) tint();
}

// Changes the label's palette and not the footer's own, so it does not set off changeEvent here
// again.
void PanelFooter::tint() {
    auto palette = hint_->palette();
    palette.setColor(QPalette::WindowText, Tint::tertiary(this->palette()));
    hint_->setPalette(palette);
}

} // namespace tarnwick
