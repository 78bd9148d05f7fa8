/*
 * A line edit that keeps a few keys for the panel and passes the rest to QLineEdit. Its background
 * is a style sheet computed from the palette, so changeEvent computes it again when the palette
 * changes.
 */
#include "views/panel/FilterField.h"

#include "views/kit/Fonts.h"
#include "views/kit/Tint.h"

#include <QEvent>
#include <QKeyEvent>

namespace tarnwick {

FilterField::FilterField(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(tr("Filter by name, command or port"));
    setAccessibleName(tr("Filter servers"));
    setClearButtonEnabled(true);
    setFont(Fonts::sized(12));
    setFrame(false);
    setFocusPolicy(Qt::StrongFocus);
    tint();
}

void FilterField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !isTinting_) tint();
}

// Setting a style sheet can itself send a PaletteChange. isTinting_ makes changeEvent ignore that
// one; without it the two would call each other over and over.
void FilterField::tint() {
    // A quiet field on the panel's own background, like the rows' hover, not a white box.
    isTinting_ = true;
    setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 6px;"
                       " padding: 3px 6px; }")
            .arg(
                Tint::over(Tint::wash(palette(), 0.06), palette().color(QPalette::Window)).name()));
    isTinting_ = false;
}

void FilterField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (text().isEmpty()) break; // the panel's: it closes
        clear();
        return;
    // These keys return without reaching QLineEdit, so Return does not emit returnPressed; listen
    // to toList instead.
    case Qt::Key_Down:
        emit toList(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit toList(true);
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tarnwick
