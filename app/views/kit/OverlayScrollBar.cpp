#include "views/kit/OverlayScrollBar.h"

#include "views/kit/Tint.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tarnwick {

namespace {
constexpr int inset = 2; // between the handle and the edges of its strip
} // namespace

OverlayScrollBar* OverlayScrollBar::attach(QAbstractScrollArea* area) {
    return new OverlayScrollBar(area);
}

OverlayScrollBar::OverlayScrollBar(QAbstractScrollArea* area)
    // On the viewport, over the content, where screen readers list it with the content: a
    // scroll area tells them only of its own bars.
    : QScrollBar(Qt::Vertical, area->viewport()), area_(area), source_(area->verticalScrollBar()) {
    setAccessibleName(tr("Scroll"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->installEventFilter(this);

    follow();
    connect(source_, &QScrollBar::rangeChanged, this, &OverlayScrollBar::follow);
    connect(source_, &QScrollBar::valueChanged, this, [this](int value) {
        setValue(value);
        reveal();
    });
    connect(this, &QScrollBar::valueChanged, source_, &QScrollBar::setValue);

    idle_.setSingleShot(true);
    idle_.setInterval(idleTime);
    connect(&idle_, &QTimer::timeout, this, &OverlayScrollBar::fadeWhenIdle);
    fade_.setDuration(fadeDuration);
    connect(&fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(value.toReal()); });
}

void OverlayScrollBar::follow() {
    setRange(source_->minimum(), source_->maximum());
    setPageStep(source_->pageStep());
    setSingleStep(source_->singleStep());
    setValue(source_->value());
    // Present, faded or not, exactly while there is something to scroll.
    setVisible(source_->maximum() > source_->minimum());
    place();
}

void OverlayScrollBar::place() {
    if (!area_) return;
    const auto view = area_->viewport()->rect();
    // Along the edge the text ends at: the left one, right to left.
    const int x = isRightToLeft() ? view.left() : view.right() + 1 - thickness;
    setGeometry(x, view.top(), thickness, view.height());
    raise(); // over the content, which the area may be given after this
}

QRect OverlayScrollBar::handle() const {
    const int track = height() - 2 * inset;
    const int range = maximum() - minimum();
    if (track <= 0 || range <= 0) return {};
    const int length = std::clamp(
        static_cast<int>(static_cast<qint64>(track) * pageStep() / std::max(1, range + pageStep())),
        std::min(minimumHandle, track), track);
    const int top = inset + static_cast<int>(static_cast<qint64>(track - length) *
                                             (value() - minimum()) / range);
    return {0, top, width(), length};
}

void OverlayScrollBar::reveal() {
    fade_.stop();
    setOpacity(1.0);
    idle_.start();
}

void OverlayScrollBar::fadeWhenIdle() {
    if (hovered_ || dragFrom_) return; // it stays while the pointer holds it
    fade_.setStartValue(opacity_);
    fade_.setEndValue(0.0);
    fade_.start();
}

void OverlayScrollBar::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity + 1, opacity_ + 1)) return;
    opacity_ = opacity;
    update();
}

bool OverlayScrollBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) place();
    return QScrollBar::eventFilter(watched, event);
}

void OverlayScrollBar::paintEvent(QPaintEvent*) {
    const auto bar = handle();
    if (opacity_ <= 0 || bar.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const auto palette = area_ ? area_->palette() : this->palette();
    // Thin while it only tells where the content is; wider under the pointer, to be taken.
    const int wide = hovered_ || dragFrom_ ? width() - inset : width() / 2;
    const QRectF shape(width() - inset - wide, bar.top(), wide, bar.height());
    auto ink = Tint::primary(palette);
    ink.setAlphaF(hovered_ || dragFrom_ ? 0.55f : 0.4f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(shape, wide / 2.0, wide / 2.0);
}

void OverlayScrollBar::enterEvent(QEnterEvent* event) {
    QScrollBar::enterEvent(event);
    hovered_ = true;
    reveal();
}

void OverlayScrollBar::leaveEvent(QEvent* event) {
    QScrollBar::leaveEvent(event);
    hovered_ = false;
    update();
    idle_.start();
}

void OverlayScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QScrollBar::mousePressEvent(event);
    const int y = event->position().toPoint().y();
    const auto bar = handle();
    if (bar.contains(0, y)) {
        dragFrom_ = y - bar.top();
    } else {
        // A click beside the handle pages toward it, as a native bar does.
        setValue(value() + (y < bar.top() ? -pageStep() : pageStep()));
    }
    reveal();
    event->accept();
}

void OverlayScrollBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_) return QScrollBar::mouseMoveEvent(event);
    const auto bar = handle();
    const int travel = height() - 2 * inset - bar.height();
    if (travel > 0) {
        const int top = event->position().toPoint().y() - *dragFrom_ - inset;
        setValue(minimum() + static_cast<int>(static_cast<qint64>(maximum() - minimum()) *
                                              std::clamp(top, 0, travel) / travel));
    }
    reveal();
    event->accept();
}

void OverlayScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QScrollBar::mouseReleaseEvent(event);
    dragFrom_.reset();
    update();
    idle_.start();
    event->accept();
}

} // namespace tarnwick
