/*
 * Shows one server as a row and turns clicks, keys and menu choices into calls on the store or the
 * panel's callbacks. content gathers everything to be shown from the server and the store's
 * current state, and render writes it to the child widgets, skipping the work when nothing
 * changed. Both setServer and hoverChanged end in render. A row given a host stands for a server
 * on another machine, so each action picks between remote() and the local server.
 */
#include "views/rows/ServerRow.h"

#include "model/PortStore.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Fonts.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Tint.h"
#include "views/rows/DetailsLine.h"
#include "views/rows/RowDispatch.h"
#include "views/rows/RowTrailing.h"
#include "views/rows/ServerIcon.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

constexpr int expandDuration = 150; // ms

} // namespace

// The store is held by reference and has to outlive the row. The first render comes last because
// it writes to all the children made before it.
ServerRow::ServerRow(PortStore& store, const Server& server, bool isExpanded,
                     RowCallbacks callbacks, QWidget* parent, std::optional<std::string> host)
    : HoverRow(parent), store_(store), server_(server), isExpanded_(isExpanded),
      callbacks_(std::move(callbacks)), host_(std::move(host)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 7, 8, 7);
    layout->setSpacing(10);

    icon_ = new ServerIcon(server, this);
    layout->addWidget(icon_);

    auto* text = new QWidget(this);
    auto* textLayout = new QVBoxLayout(text);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(2);

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(4);
    title_ = new ElidedLabel(Qt::ElideMiddle, text);
    title_->setFont(Fonts::sized(13, QFont::DemiBold));
    chevron_ = new SymbolView(
        QStringLiteral("chevron.right"), 9, [this] { return Tint::secondary(palette()); }, text);
    titleLine->addWidget(title_);
    titleLine->addWidget(chevron_);
    titleLine->addStretch(1);
    textLayout->addLayout(titleLine);

    details_ = new DetailsLine(text);
    textLayout->addWidget(details_);
    // The text column alone has a stretch factor, so it takes the spare width and the trailing
    // controls stay at the right end.
    layout->addWidget(text, 1);

    trailing_ = new RowTrailing(
        //: The button that stops a server.
        tr("Stop"),
        {[this] { copy(); },
         [this](std::uint16_t port) {
             if (host_) return store_.open(remote(), port);
             store_.open(server_, port);
         },
         [this] { host_ ? store_.stop(remote()) : store_.stop(server_); },
         [this] { host_ ? store_.forceStop(remote()) : store_.forceStop(server_); }},
        this);
    layout->addWidget(trailing_);
    render();
}

// Built afresh at each call, so it reflects the store at that moment: whether the server is
// stopping, has resisted a stop or has a network URL.
ServerRowContent ServerRow::content() const {
    if (host_) {
        std::map<std::uint16_t, std::uint16_t> forwards;
        std::optional<std::string> problem;
        for (const auto port : server_.ports) {
            // Only ports with a forward get an entry. With ports 3000 and 5173 and a forward for
            // 3000 alone, the map holds one pair, from 3000 to its local port.
            if (const auto local = store_.forwardedPort(*host_, port)) forwards[port] = *local;
            // The first problem found is the one shown; later ports are not asked once there is
            // one.
            if (!problem) problem = store_.forwardProblem(*host_, port);
        }
        // A remote server's port is forwarded to 127.0.0.1 alone: no network URL, no phone view.
        return ServerRowContent::make(server_,
                                      {isExpanded_, isHovered(), store_.isStopping(remote()),
                                       store_.isStubborn(remote()), std::nullopt, store_.now(),
                                       host_, std::move(forwards), std::move(problem)});
    }
    return ServerRowContent::make(server_, {isExpanded_, isHovered(), store_.isStopping(server_),
                                            store_.stubborn()->contains(server_.pid),
                                            store_.networkURL(server_), store_.now()});
}

// The row is updated in place and keeps its widgets, so hover, focus and an open menu are not lost
// when the server's data changes.
void ServerRow::setServer(const Server& server, bool isExpanded) {
    server_ = server;
    isExpanded_ = isExpanded;
    icon_->setServer(server);
    render();
}

// Only a hover change fades the buttons; new data from setServer shows at once.
void ServerRow::hoverChanged() {
    render(true);
}

void ServerRow::render(bool fade) {
    const auto c = content();
    // The chevron is animated only when a row already on show expands or collapses. On the first
    // render it goes straight to its angle.
    const bool chevronTurns = shown_ && shown_->isExpanded != c.isExpanded;
    // Has to come before the early return: the copied checkmark is not part of the content, so it
    // can change while the content stays equal. RowTrailing makes its own comparison.
    trailing_->show({c.showsCopy, c.copyLabel, isCopied(), c.chips, c.stop}, fade);
    if (shown_ && *shown_ == c) return;

    icon_->setOpacity(c.iconOpacity);
    title_->setText(c.title);
    title_->setColor(Tint::faded(Tint::primary(palette()), c.textOpacity));
    chevron_->setVisible(c.hasContainers);
    chevron_->setOpacity(c.textOpacity);
    chevron_->turnTo(c.isExpanded ? 90 : 0, chevronTurns ? expandDuration : 0);

    // A notice takes the place of the command on the details line.
    details_->setContent({c.notice ? c.notice : c.command, c.isWarning, c.uptime,
                          c.showsNetworkSymbol, c.textOpacity});
    details_->setAccessibleName(c.details());

    setToolTip(c.tooltip);
    setAccessibleName(c.spoken);
    setAccessibleDescription(c.details());
    // Remembered last, as the measure for the next render's comparisons.
    shown_ = c;
}

void ServerRow::copy() {
    if (host_)
        store_.copyAddress(remote());
    else
        store_.copyAddress(server_);
    confirmCopy();
}

// The host is checked first, so a remote server opens even if it has containers. A local one with
// containers expands or collapses, and only one without them opens.
void ServerRow::activate() {
    if (host_)
        store_.open(remote());
    else if (!server_.containers.empty())
        callbacks_.onToggle();
    else
        store_.open(server_);
}

std::vector<QWidget*> ServerRow::controls() const {
    return trailing_->controls();
}

// Taken from new content and not from what was last rendered, so the menu matches the store at the
// time it is asked for.
std::vector<RowMenuEntry> ServerRow::menuEntries() const {
    return content().menu;
}

// Both branches run the same template; the subject's type decides which of the store's actions
// exist for it, and the others do nothing.
void ServerRow::run(const RowMenuEntry& entry) {
    if (host_)
        RowDispatch::run(store_, remote(), callbacks_, entry);
    else
        RowDispatch::run(store_, server_, callbacks_, entry);
}

} // namespace tarnwick
