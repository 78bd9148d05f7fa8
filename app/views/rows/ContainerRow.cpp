/*
 * Shows one container as a row of icon, two lines of text and trailing controls, and passes what
 * is done there to the store. The constructor, setContainer() and hoverChanged() all end in
 * render(), which computes the content anew from the kept records, hover and the store. The icon
 * and labels are touched only when that value differs from the last one shown. Nothing here
 * subscribes to the store, so a change in its busy set shows at the next render.
 */
#include "views/rows/ContainerRow.h"

#include "model/PortStore.h"
#include "views/kit/BadgeView.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Fonts.h"
#include "views/kit/Tint.h"
#include "views/rows/RowDispatch.h"
#include "views/rows/RowTrailing.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarnwick {

ContainerRow::ContainerRow(PortStore& store, const Container& container, const Server& server,
                           RowCallbacks callbacks, QWidget* parent)
    : HoverRow(parent), store_(store), container_(container), server_(server),
      callbacks_(std::move(callbacks)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(26, 5, 8, 5);
    layout->setSpacing(9);

    icon_ = new BadgeView(QStringLiteral("shippingbox.fill"), {20, 6, 11, Brand::containerColors()},
                          this);
    layout->addWidget(icon_);

    auto* text = new QWidget(this);
    auto* textLayout = new QVBoxLayout(text);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(1);
    title_ = new ElidedLabel(Qt::ElideMiddle, text);
    title_->setFont(Fonts::sized(12, QFont::DemiBold));
    details_ = new ElidedLabel(Qt::ElideMiddle, text);
    details_->setFont(Fonts::sized(10.5));
    textLayout->addWidget(title_);
    textLayout->addWidget(details_);
    layout->addWidget(text, 1);

    // These lambdas read container_ when they run, so after setContainer() the same buttons act on
    // the new record.
    trailing_ = new RowTrailing(tr("Stop Container"),
                                {[this] { copy(); },
                                 [this](std::uint16_t port) { store_.open(container_, port); },
                                 [this] { store_.stop(container_); }, [] {}},
                                this);
    layout->addWidget(trailing_);
    render();
}

// Asks the store each time instead of caching, so a menu built from it has the busy state and
// network URL of that moment.
ContainerRowContent ContainerRow::content() const {
    return ContainerRowContent::make(container_,
                                     {isHovered(), store_.busyContainers()->contains(container_.id),
                                      store_.networkURL(container_, server_)});
}

void ContainerRow::setContainer(const Container& container, const Server& server) {
    container_ = container;
    server_ = server;
    render();
}

void ContainerRow::hoverChanged() {
    render();
}

void ContainerRow::render() {
    const auto c = content();
    // Comes before the early return because isCopied() is not part of the content: a copy
    // confirmation changes only these controls and would otherwise never show or end.
    trailing_->show({c.showsCopy, tr("Copy URL"), isCopied(), c.chips, c.stop}, false);
    // shown_ is empty on the first call, so the constructor's render always fills the labels.
    if (shown_ && *shown_ == c) return;
    icon_->setOpacity(c.iconOpacity);
    title_->setText(c.title);
    title_->setColor(Tint::faded(Tint::primary(palette()), c.textOpacity));
    details_->setText(c.details);
    details_->setColor(Tint::faded(Tint::secondary(palette()), c.textOpacity));
    setToolTip(c.tooltip);
    setAccessibleName(c.spoken);
    setAccessibleDescription(c.description);
    shown_ = c;
}

void ContainerRow::copy() {
    // confirmCopy() calls hoverChanged() at once and again when the confirmation ends, so the row
    // renders twice without further work here.
    store_.copyAddress(container_);
    confirmCopy();
}

void ContainerRow::activate() {
    store_.open(container_);
}

std::vector<QWidget*> ContainerRow::controls() const {
    return trailing_->controls();
}

std::vector<RowMenuEntry> ContainerRow::menuEntries() const {
    return content().menu;
}

void ContainerRow::run(const RowMenuEntry& entry) {
    // An entry from an open menu keeps the port and text it was built with, but goes out with the
    // container held now.
    RowDispatch::run(store_, container_, callbacks_, entry);
}

} // namespace tarnwick
