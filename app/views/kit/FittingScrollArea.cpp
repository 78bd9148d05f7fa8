#include "views/kit/FittingScrollArea.h"

#include "views/kit/OverlayScrollBar.h"

#include <QEvent>
#include <algorithm>

namespace tarnwick {

FittingScrollArea::FittingScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
    // Not a Tab stop of its own: the keyboard goes to the controls, which it scrolls into view.
    setFocusPolicy(Qt::NoFocus);
    OverlayScrollBar::attach(this);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
}

QSize FittingScrollArea::sizeHint() const {
    const auto* content = widget();
    if (!content) return QScrollArea::sizeHint();
    // The width the content really takes (a fixed one), and the height its wrapped text needs
    // at that width.
    auto size =
        content->sizeHint().boundedTo(content->maximumSize()).expandedTo(content->minimumSize());
    if (content->hasHeightForWidth()) size.setHeight(content->heightForWidth(size.width()));
    return size;
}

QSize FittingScrollArea::minimumSizeHint() const {
    const auto natural = sizeHint();
    return {std::min(natural.width(), widget() ? widget()->minimumSizeHint().width() : 0),
            std::min(natural.height(), OverlayScrollBar::minimumHandle * 2)};
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event) {
    // The content grew or shrank (rows added after the window opened): the window around it
    // hears of the new size.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace tarnwick
