/*
 * Lays out and paints a line of up to four parts: lead, dot, uptime and network symbol.
 * layoutFor() is the one source of positions: paintEvent() draws from its rectangles and event()
 * tests the pointer against its symbol, so the picture and the tooltip's area agree. Nothing is
 * cached between calls, so a new width, font or direction needs no invalidation. sizeHint() adds
 * up the same parts and gaps at full length and must change together with layoutFor().
 */
#include "views/rows/DetailsLine.h"

#include "views/kit/Fonts.h"
#include "views/kit/Symbols.h"
#include "views/kit/Tint.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace tarnwick {

namespace {
const QString dotText = QStringLiteral("·");
// Only marked for translation here; tr() looks it up when the tooltip shows, under this same
// context.
const char* const networkTip =
    QT_TRANSLATE_NOOP("tarnwick::DetailsLine", "Other devices on your network can open it");
} // namespace

DetailsLine::DetailsLine(QWidget* parent) : QWidget(parent) {
    setFont(Fonts::sized(11));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DetailsLine::setContent(const Content& content) {
    // Equal content stops here, so a refresh that changes nothing costs no layout or repaint.
    if (content == content_) return;
    content_ = content;
    // The size hint depends on the content, so the parent layout has to ask again; update() is
    // still needed for when the size stays the same.
    updateGeometry();
    update();
}

DetailsLine::Layout DetailsLine::layoutFor(int width) const {
    const auto metrics = fontMetrics();
    const int height = metrics.height();
    Layout layout;
    const bool hasLead = content_.lead && !content_.lead->isEmpty();
    const int uptimeWidth = content_.uptime ? metrics.horizontalAdvance(*content_.uptime) : 0;
    const int dotWidth = hasLead && content_.uptime ? metrics.horizontalAdvance(dotText) : 0;
    const int symbolWidth = content_.showsNetworkSymbol ? symbolSize : 0;

    // What follows the lead keeps its room; the lead takes what is left.
    int fixed = 0, gaps = 0;
    // Only parts that show take a gap. At width 200 with a dot of 4, an uptime of 40 and the
    // symbol of 10, fixed is 54 and gaps 3, so the lead gets 200 - 54 - 15 = 131.
    for (const int part : {dotWidth, uptimeWidth, symbolWidth})
        if (part > 0) {
            fixed += part;
            ++gaps;
        }
    int leadRoom = hasLead ? width - fixed - gaps * spacing : 0;
    int x = 0;
    if (hasLead) {
        // On a narrow line the rest can exceed the width: at 50 the same parts give -19, which
        // becomes 0.
        leadRoom = std::max(0, leadRoom);
        layout.leadText = metrics.elidedText(*content_.lead, Qt::ElideRight, leadRoom);
        // Capped because the ellipsis alone can be wider than the room left.
        const int leadWidth = std::min(leadRoom, metrics.horizontalAdvance(layout.leadText));
        layout.lead = QRect(x, 0, leadWidth, height);
        x += leadWidth + spacing;
    }
    if (dotWidth > 0) {
        layout.dot = QRect(x, 0, dotWidth, height);
        x += dotWidth + spacing;
    }
    if (uptimeWidth > 0) {
        // Only when even the uptime does not fit does it give way too.
        const int room = std::max(0, width - x - (symbolWidth > 0 ? symbolWidth + spacing : 0));
        layout.uptimeText = metrics.elidedText(*content_.uptime, Qt::ElideRight, room);
        const int shown = std::min(room, metrics.horizontalAdvance(layout.uptimeText));
        layout.uptime = QRect(x, 0, shown, height);
        x += shown + spacing;
    }
    // The symbol is left out whole rather than cut off; its rectangle then stays empty, which also
    // turns off its painting and its tooltip.
    if (symbolWidth > 0 && x + symbolWidth <= width)
        layout.symbol = QRect(x, (height - symbolSize) / 2, symbolSize, symbolSize);
    // Right to left, the line starts at the right edge.
    if (isRightToLeft()) {
        // Mirrors each part within the line: a lead at 0, 30 wide, in a line of 200 moves to 170.
        const QRect line(0, 0, width, height);
        for (QRect* part : {&layout.lead, &layout.dot, &layout.uptime, &layout.symbol})
            if (!part->isEmpty()) *part = QStyle::visualRect(Qt::RightToLeft, line, *part);
    }
    return layout;
}

// The width at which nothing is shortened: a lead of 100, dot 4, uptime 40 and symbol 10 make 154,
// plus three gaps of 5, 169. With no parts the gap count stops at 0 rather than going negative.
QSize DetailsLine::sizeHint() const {
    const auto metrics = fontMetrics();
    int width = 0, parts = 0;
    const auto add = [&](int w) {
        if (w <= 0) return;
        width += w;
        ++parts;
    };
    const bool hasLead = content_.lead && !content_.lead->isEmpty();
    if (hasLead) add(metrics.horizontalAdvance(*content_.lead));
    if (hasLead && content_.uptime) add(metrics.horizontalAdvance(dotText));
    if (content_.uptime) add(metrics.horizontalAdvance(*content_.uptime));
    if (content_.showsNetworkSymbol) add(symbolSize);
    return {width + std::max(0, parts - 1) * spacing, metrics.height()};
}

QSize DetailsLine::minimumSizeHint() const {
    // No minimum width, so a long command cannot widen the panel; layoutFor() shortens it instead.
    return {0, fontMetrics().height()};
}

void DetailsLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto layout = layoutFor(width());
    const auto secondary = Tint::faded(Tint::secondary(palette()), content_.opacity);
    // The warning color is for the lead alone; the pen goes back to secondary before the dot and
    // uptime.
    painter.setPen(content_.isWarning ? Tint::orange(palette()) : secondary);
    painter.drawText(layout.lead, Qt::AlignLeft | Qt::AlignVCenter, layout.leadText);
    painter.setPen(secondary);
    painter.drawText(layout.dot, Qt::AlignLeft | Qt::AlignVCenter, dotText);
    painter.drawText(layout.uptime, Qt::AlignLeft | Qt::AlignVCenter, layout.uptimeText);
    if (!layout.symbol.isEmpty())
        painter.drawPixmap(layout.symbol, Symbols::pixmap(QStringLiteral("wifi"), symbolSize,
                                                          secondary, devicePixelRatioF()));
}

bool DetailsLine::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto symbol = layoutFor(width()).symbol;
        // Three pixels more on each side make the small symbol easier to hit.
        if (!symbol.isEmpty() && symbol.adjusted(-3, -3, 3, 3).contains(help->pos()))
            QToolTip::showText(help->globalPos(), tr(networkTip), this, symbol);
        else
            event->ignore(); // the row's own tooltip
        return true;
    }
    return QWidget::event(event);
}

} // namespace tarnwick
