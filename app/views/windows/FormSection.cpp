/*
 * Stacks a header line, a card of rows and a footer that stays hidden until it has text. Callers
 * build rows with the static helpers and hand them to addRow, which moves them onto the card;
 * clearRows empties it for a refill. The card widget only holds the rows: the section paints the
 * rounded background behind it, from the card's geometry.
 */
#include "views/windows/FormSection.h"

#include "views/kit/Fonts.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
constexpr int rowHeight = 40;
const char* const hairlineName = "tarnwick-hairline";
} // namespace

FormSection::FormSection(const QString& title, const QString& symbol, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* headerLine = new QHBoxLayout;
    headerLine->setContentsMargins(4, 0, 0, 0);
    headerLine->setSpacing(6);
    // Without a symbol the title starts the line.
    if (!symbol.isEmpty())
        headerLine->addWidget(new SymbolView(
            symbol, 14, [this] { return Tint::primary(palette()); }, this));
    header_ = new QLabel(title, this);
    header_->setFont(Fonts::sized(13, QFont::DemiBold));
    headerLine->addWidget(header_);
    headerLine->addStretch(1);
    layout->addLayout(headerLine);

    card_ = new QWidget(this);
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(12, 0, 12, 0);
    rows_->setSpacing(0);
    layout->addWidget(card_);

    footer_ = new QLabel(this);
    footer_->setWordWrap(true);
    footer_->setFont(Fonts::sized(11.5));
    footer_->setContentsMargins(4, 0, 4, 0);
    auto palette = footer_->palette();
    palette.setColor(QPalette::WindowText, Tint::secondary(palette));
    footer_->setPalette(palette);
    footer_->hide();
    layout->addWidget(footer_);
}

QWidget* FormSection::row(const QString& label, QWidget* control, QWidget* parent) {
    // A longer language's label takes a second line rather than run under its control.
    auto* text = new QLabel(label);
    text->setWordWrap(true);
    return row(text, control, parent);
}

QWidget* FormSection::row(QLabel* label, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    label->setFont(Fonts::sized(labelSize));
    layout->addWidget(label, 1);
    if (control) layout->addWidget(control);
    return row;
}

// Takes the row over as a child of the card. A hairline precedes each row but the first, so three
// rows make five layout items.
void FormSection::addRow(QWidget* row) {
    if (rows_->count() > 0) {
        auto* line = new QWidget(card_);
        line->setObjectName(QString::fromUtf8(hairlineName));
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        auto palette = line->palette();
        palette.setColor(QPalette::Window, Tint::wash(palette, 0.1));
        line->setPalette(palette);
        rows_->addWidget(line);
    }
    row->setParent(card_);
    row->setMinimumHeight(rowHeight);
    rows_->addWidget(row);
    // setParent hides a widget, so the row must be shown again.
    row->show();
}

// Takes the hairlines out too, so the next row added starts without one. The layout item doesn't
// own its widget: the item is deleted here, the widget once control is back in the event loop, so
// a row's own signal may lead here.
void FormSection::clearRows() {
    while (auto* item = rows_->takeAt(0)) {
        if (auto* widget = item->widget()) {
            widget->hide(); // gone from the form's size at once
            widget->deleteLater();
        }
        delete item;
    }
}

void FormSection::setFooter(const QString& text) {
    footer_->setText(text);
    footer_->setVisible(!text.isEmpty());
}

void FormSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset of half a pixel keeps the one-pixel outline, centred on the path, inside the card:
    // at a width of 440 the path runs from 0.5 to 439.5 and the stroke covers 0 to 440.
    path.addRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, Tint::wash(palette(), 0.045));
    painter.setPen(QPen(Tint::wash(palette(), 0.1), 1));
    painter.drawPath(path);
}

} // namespace tarnwick
