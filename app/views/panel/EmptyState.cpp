/*
 * Stacks a symbol, a title and a wrapped hint in a column when constructed; there is nothing to
 * update afterwards, and Qt's parent ownership frees the parts.
 */
#include "views/panel/EmptyState.h"

#include "views/kit/Fonts.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Tint.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick {

EmptyState::EmptyState(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 28, 20, 28);
    layout->setSpacing(6);

    auto* door = new SymbolView(
        QStringLiteral("door.left.hand.closed"), 26, [this] { return Tint::tertiary(palette()); },
        this);
    layout->addWidget(door, 0, Qt::AlignHCenter);

    auto* title = new QLabel(tr("No local servers running"), this);
    title->setFont(Fonts::sized(13, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* hint = new QLabel(tr("Start one, like npm run dev, and it shows up here."), this);
    hint->setFont(Fonts::sized(11.5));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    // A copy of the label's own palette, so that only the text colour differs.
    auto palette = hint->palette();
    palette.setColor(QPalette::WindowText, Tint::secondary(palette));
    hint->setPalette(palette);
    layout->addWidget(hint);
}

} // namespace tarnwick
