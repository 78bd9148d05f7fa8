/*
 * Lays out the controls at a row's end and brings them in line with a State value. All fixed
 * controls are made once and start hidden; show compares the new state with the last one, then
 * sets labels, chips and visibility from it. Clicks go out through the Actions callbacks, and this
 * widget changes nothing by itself when clicked. Copy and stop appear and vanish through reveal,
 * which can fade them, while the other controls switch at once.
 */
#include "views/rows/RowTrailing.h"

#include "views/kit/Fonts.h"
#include "views/kit/Spinner.h"
#include "views/kit/SymbolButton.h"
#include "views/kit/Tint.h"
#include "views/rows/PortChip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>

namespace tarnwick {

namespace {
constexpr int fadeDuration = 120; // ms
const char* const wantedProperty = "tarnwickShown";
} // namespace

// All four actions have to be filled in: the click handlers call them unchecked, and an empty
// std::function throws when called.
RowTrailing::RowTrailing(const QString& stopLabel, Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), layout_(new QHBoxLayout(this)),
      chipLayout_(new QHBoxLayout) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(6);
    chipLayout_->setContentsMargins(0, 0, 0, 0);
    chipLayout_->setSpacing(6);

    // The colour is given as a function, so it is read from the palette when the button asks for
    // it and not fixed here.
    copy_ = new SymbolButton(
        QStringLiteral("doc.on.doc"), 13, 16, [this] { return Tint::secondary(palette()); },
        tr("Copy URL"), this);
    connect(copy_, &QAbstractButton::clicked, this, [this] { actions_.onCopy(); });

    overflow_ = new QLabel(this);
    overflow_->setFont(Fonts::sized(10.5, QFont::Medium));

    spinner_ = new Spinner(16, this);
    spinner_->setAccessibleName(tr("Stopping…"));

    stop_ = new SymbolButton(
        QStringLiteral("stop.circle.fill"), 16, 18, [this] { return Tint::red(palette()); },
        stopLabel, this);
    connect(stop_, &QAbstractButton::clicked, this, [this] { actions_.onStop(); });

    forceStop_ = new QPushButton(tr("Force Stop"), this);
    forceStop_->setFont(Fonts::sized(11, QFont::Medium));
    // The controls are reached along their row with the arrow keys, not with Tab.
    for (QWidget* control : {static_cast<QWidget*>(copy_), static_cast<QWidget*>(stop_),
                             static_cast<QWidget*>(forceStop_)})
        control->setFocusPolicy(Qt::NoFocus);
    connect(forceStop_, &QPushButton::clicked, this, [this] { actions_.onForceStop(); });

    layout_->addWidget(copy_);
    layout_->addLayout(chipLayout_);
    layout_->addWidget(overflow_);
    layout_->addWidget(spinner_);
    layout_->addWidget(stop_);
    layout_->addWidget(forceStop_);
    // Without an explicit hide the children would appear together with this widget, before show
    // has said which of them are wanted.
    for (QWidget* w : {static_cast<QWidget*>(copy_), static_cast<QWidget*>(overflow_),
                       static_cast<QWidget*>(spinner_), static_cast<QWidget*>(stop_),
                       static_cast<QWidget*>(forceStop_)})
        w->hide();
}

void RowTrailing::show(const State& state, bool fade) {
    // The first call always goes through, even with a state equal to the default one, so that
    // labels and colours are set at least once. It never fades either, so a new row appears
    // complete.
    if (state == state_ && !isFirstShow_) return;
    fade = fade && !isFirstShow_;
    isFirstShow_ = false;
    state_ = state;

    copy_->setSymbol(state.isCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    copy_->setLabel(state.copyLabel);
    reveal(copy_, state.showsCopy, fade);
    setChips(state.chips);

    overflow_->setVisible(state.chips.overflow > 0);
    overflow_->setText(QStringLiteral("+%1").arg(state.chips.overflow));
    //: Said for “+2” after a row's port buttons: the ports that have no button.
    overflow_->setAccessibleName(tr("%n more ports", nullptr, state.chips.overflow));
    QPalette overflowPalette = overflow_->palette();
    overflowPalette.setColor(QPalette::WindowText, Tint::secondary(palette()));
    overflow_->setPalette(overflowPalette);

    spinner_->setVisible(state.stop == StopControl::Spinner);
    reveal(stop_, state.stop == StopControl::StopButton, fade);
    forceStop_->setVisible(state.stop == StopControl::ForceStop);
    QPalette red = forceStop_->palette();
    red.setColor(QPalette::ButtonText, Tint::red(palette()));
    forceStop_->setPalette(red);
}

// Grows the pool to the number of chips needed, then hands the ports out from the front. Going
// from three chips to one keeps the first widget and hides the other two; going back shows the
// same widgets again.
void RowTrailing::setChips(const RowChips& chips) {
    // Chips are reused and hidden, never deleted here: this runs inside the enter event that
    // hovering a row sends, and the pointer may be over one of them.
    while (pool_.size() < chips.chips.size()) {
        auto* widget = new PortChip(0, false, this);
        // The port is read from the widget at the click, since setPort may have given the chip
        // another one by then.
        connect(widget, &QAbstractButton::clicked, this,
                [this, widget] { actions_.onChip(widget->port()); });
        chipLayout_->addWidget(widget);
        pool_.push_back(widget);
    }
    chips_.clear();
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        auto* widget = pool_[i];
        if (i < chips.chips.size()) {
            widget->setPort(chips.chips[i].port, chips.chips[i].isMain, chips.chips[i].does);
            widget->show(); // a child made after its window was shown starts hidden
            chips_.push_back(widget);
        } else {
            widget->hide();
        }
    }
}

// Goes by the state and not by what is visible, so a button that is still fading out is already
// left out and the arrow keys cannot land on it.
std::vector<QWidget*> RowTrailing::controls() const {
    std::vector<QWidget*> shown;
    if (state_.showsCopy) shown.push_back(copy_);
    shown.insert(shown.end(), chips_.begin(), chips_.end());
    if (state_.stop == StopControl::StopButton) shown.push_back(stop_);
    if (state_.stop == StopControl::ForceStop) shown.push_back(forceStop_);
    return shown;
}

// The wanted state is kept as a property on the button, apart from its visibility, because the two
// differ during a fade-out: the button is still visible but no longer wanted.
void RowTrailing::reveal(SymbolButton* button, bool shown, bool fade) {
    const bool wanted = button->property(wantedProperty).toBool();
    // isVisibleTo leaves the ancestors out of it, so this also works while the row itself is not
    // on screen. A button in mid fade-out fails the check when asked to hide again, and without
    // fade it then goes at once.
    if (wanted == shown && button->isVisibleTo(button->parentWidget()) == shown) return;
    button->setProperty(wantedProperty, shown);
    if (!fade) {
        button->setOpacity(1.0);
        button->setVisible(shown);
        return;
    }
    // Two animations on the same opacity would work against each other, so the earlier one ends
    // first.
    for (auto* running : button->findChildren<QPropertyAnimation*>())
        running->stop();
    auto* animation = new QPropertyAnimation(button, "opacity", button);
    animation->setDuration(fadeDuration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // No start value is set, so the fade begins at the current opacity: a button called back when
    // it has faded to 0.4 goes from 0.4 to 1.
    animation->setEndValue(shown ? 1.0 : 0.0);
    if (shown) {
        // Only a hidden button starts from nothing; one still fading out keeps the opacity it has
        // reached, so it does not flicker.
        if (!button->isVisibleTo(button->parentWidget())) button->setOpacity(0.0);
        button->show();
    } else {
        // Gone from the layout once faded, unless it was wanted back meanwhile.
        connect(animation, &QAbstractAnimation::finished, button, [button] {
            if (!button->property(wantedProperty).toBool()) button->hide();
        });
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tarnwick
