/*
 * Lays out a fixed-width badge beside a bold heading and a wrapping body text, all built once in
 * the constructor and owned through Qt's parent tree.
 */
#include "views/windows/FeatureRow.h"

#include "views/kit/BadgeView.h"
#include "views/kit/Fonts.h"
#include "views/kit/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick {

FeatureRow::FeatureRow(const QString& symbol, const QString& title, const QString& text,
                       QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // Aligned to the top, the badge stays level with the heading when the body wraps onto more
    // lines.
    layout->addWidget(new BadgeView(symbol, {38, 10, 18, Brand::serverColors()}, this), 0,
                      Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* heading = new QLabel(title, this);
    heading->setFont(Fonts::sized(14, QFont::DemiBold));
    auto* body = new QLabel(text, this);
    body->setFont(Fonts::sized(13));
    body->setWordWrap(true);
    auto palette = body->palette();
    palette.setColor(QPalette::WindowText, Tint::secondary(palette));
    body->setPalette(palette);
    texts->addWidget(heading);
    texts->addWidget(body);
    // The only stretch in the row: spare width goes to the texts.
    layout->addLayout(texts, 1);
}

} // namespace tarnwick
