/*
 * Keeps a scrolling list of rows in step with the store, the preferences and the filter. Any
 * change runs rebuild, which has RowPlan decide the lines, applyPlan match them to existing
 * widgets by key, and placeInOrder put them in the layout; then visibility, focus and height
 * follow. The layout is the record of what is shown: rows and listOrder read it, so they are right
 * only after placeInOrder. While a phone target is set, a phone view stands in for the list and
 * rebuild stops early.
 */
#include "views/panel/PanelView.h"

#include "model/PortStore.h"
#include "model/Preferences.h"
#include "views/kit/Fonts.h"
#include "views/kit/OverlayScrollBar.h"
#include "views/kit/SymbolButton.h"
#include "views/kit/Tint.h"
#include "views/panel/EmptyState.h"
#include "views/panel/FilterField.h"
#include "views/panel/HostHeader.h"
#include "views/panel/PanelFooter.h"
#include "views/panel/PhoneView.h"
#include "views/panel/RowList.h"
#include "views/panel/RowPlan.h"
#include "views/rows/ContainerRow.h"
#include "views/rows/ServerRow.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tarnwick {

namespace {

// Approximate pixel heights, used only by estimatedHeight; the real height is measured in
// fitListHeight.
constexpr int entryEstimate = 54;
constexpr int containerEstimate = 46;
constexpr int headerEstimate = 26;
constexpr int marginsEstimate = 16;
// Marks a row that is shrinking away. It is still in the layout, but listOrder skips it, so it can
// no longer be focused or counted.
const char* const retiringProperty = "tarnwickRetiring";

// The row kept under key since the last pass, taken out of rows; none if it is new.
template <typename Row> Row* take(std::map<std::string, Row*>& rows, const std::string& key) {
    const auto found = rows.find(key);
    if (found == rows.end()) return nullptr;
    auto* row = found->second;
    // Erasing matters: once applyPlan has gone through the plan, whatever is left in the map is a
    // row that no line claimed.
    rows.erase(found);
    return row;
}

void setSecondary(QLabel* label, const QColor& color) {
    auto palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

PanelView::PanelView(PortStore& store, Preferences& prefs, std::function<void()> onSettings,
                     std::function<void()> onQuit, QWidget* parent)
    : QWidget(parent), store_(store), prefs_(prefs) {
    setFixedWidth(panelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The filter's line, margins and all, gives way to the phone view.
    filterLine_ = new QWidget(this);
    filter_ = new FilterField(filterLine_);
    auto* filterLine = new QHBoxLayout(filterLine_);
    filterLine->setContentsMargins(16, 10, 16, 0);
    filterLine->addWidget(filter_);
    layout->addWidget(filterLine_);
    // At once: Return right after typing opens the first row that is left.
    connect(filter_, &QLineEdit::textChanged, this, &PanelView::rebuild);
    connect(filter_, &FilterField::toList, this, [this](bool open) {
        // The filter's textChanged has already rebuilt the list by now, so the first row here is
        // the first match for the text as typed.
        const auto shown = rows();
        if (shown.empty()) return;
        setKeyboardDriven(true);
        focusRow(0, Qt::TabFocusReason);
        if (open) shown.front()->activate();
    });

    noMatch_ = new QLabel(this);
    noMatch_->setFont(Fonts::sized(12));
    noMatch_->setAlignment(Qt::AlignCenter);
    noMatch_->setWordWrap(true);
    noMatch_->setContentsMargins(20, 0, 20, 0);
    noMatch_->setMinimumHeight(72);
    setSecondary(noMatch_, Tint::secondary(palette()));
    noMatch_->hide();
    layout->addWidget(noMatch_);

    empty_ = new EmptyState(this);
    layout->addWidget(empty_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    scrollIndicator_ = OverlayScrollBar::attach(scroll_);
    list_ = new RowList(scroll_);
    listLayout_ = list_->rows();
    scroll_->setWidget(list_);
    layout->addWidget(scroll_);
    // A wheel scroll moves rows under a pointer that stays put: no enter or leave is sent.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PanelView::scheduleHoverSync);

    // Made once and kept for good, unlike the other headers. It is a child of the list but enters
    // the layout only when placeInOrder finds it among the wanted widgets.
    appsHeader_ = new QLabel(tr("Apps"), list_);
    appsHeader_->setFont(Fonts::sized(10.5, QFont::DemiBold));
    appsHeader_->setContentsMargins(8, 8, 8, 2);
    setSecondary(appsHeader_, Tint::secondary(palette()));
    appsHeader_->hide();

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setFixedHeight(1);
    auto separatorPalette = separator->palette();
    separatorPalette.setColor(QPalette::WindowText, Tint::wash(palette(), 0.15));
    separator->setPalette(separatorPalette);
    layout->addWidget(separator);

    footer_ = new PanelFooter(std::move(onSettings), std::move(onQuit), this);
    layout->addWidget(footer_);

    connect(&store_, &ObservableObject::changed, this, &PanelView::rebuild);
    connect(&prefs_, &ObservableObject::changed, this, &PanelView::rebuild);
    // The first pass fills the panel at once, without animation, as hasBuilt_ is still false.
    rebuild();
}

QLabel* PanelView::hint() const {
    return footer_->hint();
}

QString PanelView::filterText() const {
    return filter_->text();
}

void PanelView::setFilterText(const QString& text) {
    filter_->setText(text);
    // setText emits textChanged only when the text differs; this call makes sure of a rebuild when
    // it does not.
    rebuild();
}

void PanelView::setRoom(const QSize& room) {
    room_ = room;
    // The width goes first: the height of wrapped lines in fitListHeight depends on it.
    setFixedWidth(std::min(panelWidth, room.width()));
    fitListHeight();
}

int PanelView::openContainers(const std::vector<Server>& servers,
                              const std::set<std::string>& expanded) {
    int count = 0;
    // Expansion is stored by title, so servers that share a title are open together and each adds
    // its containers.
    for (const auto& server : servers)
        if (expanded.contains(server.title)) count += static_cast<int>(server.containers.size());
    return count;
}

// Example: two apps and one plain server, one of them open with 3 containers, give 54 × 3 + 46 × 3
// + 26 + 16 = 342. The header counts only when both kinds are there.
int PanelView::estimatedHeight(const std::vector<Server>& visible,
                               const std::set<std::string>& expanded) {
    const bool hasApps =
        std::any_of(visible.begin(), visible.end(), [](const Server& s) { return s.isApp(); });
    const bool hasPlain =
        std::any_of(visible.begin(), visible.end(), [](const Server& s) { return !s.isApp(); });
    return entryEstimate * static_cast<int>(visible.size()) +
           containerEstimate * openContainers(visible, expanded) +
           (hasApps && hasPlain ? headerEstimate : 0) + marginsEstimate;
}

int PanelView::listHeightBound() const {
    return std::min(maximumListHeight, estimatedHeight(store_.visible(), prefs_.expanded().get()));
}

// Opens the phone view, replaces it, or with no target closes it and brings the list back. phone_
// is set before rebuild runs, because rebuild looks at it to decide whether to touch the list.
void PanelView::setPhone(std::optional<PhoneTarget> target) {
    phone_ = std::move(target);
    if (phoneView_) {
        phoneView_->hide();
        // Deleted later, since the view's own callback leads here: deleting it now would destroy
        // it while its code is still running.
        phoneView_->deleteLater();
        phoneView_ = nullptr;
    }
    if (phone_) {
        phoneView_ = new PhoneView(
            phone_->title, phone_->url, [this] { setPhone(std::nullopt); }, this);
        // In the filter's place: the list, the filter and whatever stands for them give way.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, phoneView_);
        filterLine_->hide();
        noMatch_->hide();
        empty_->hide();
        scroll_->hide();
        phoneView_->show();
        phoneView_->setFocus();
    }
    // Noted before rebuild, which can move the focus. Hiding the phone view may have passed the
    // focus to another part of the panel or left none at all, so the test below accepts both;
    // focus held by another window is left alone.
    const bool wasFocused = !phone_ && isAncestorOf(QApplication::focusWidget());
    rebuild();
    // Back from the phone view: the keyboard goes back to the list.
    if (wasFocused || (!phone_ && !QApplication::focusWidget() && isVisible())) {
        if (!rows().empty())
            focusRow(0, Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
}

void PanelView::hidePort(std::uint16_t port) {
    prefs_.setHidden(port, true);
}

void PanelView::hideTitle(const std::string& title) {
    prefs_.setTitleHidden(title, true);
}

// The callbacks hold the key and not the row, so each looks the row up when called and does
// nothing if it has gone. Server and container rows live in separate maps, hence isContainer.
RowCallbacks PanelView::callbacksFor(const std::string& key, bool isContainer) {
    // A row lives on while its server's title may change: the row's current title decides.
    return {[this, key] {
                if (const auto found = serverRows_.find(key); found != serverRows_.end())
                    prefs_.toggleExpanded(found->second->server().title);
            },
            [this, key, isContainer](const std::string& url) {
                if (isContainer) {
                    if (const auto found = containerRows_.find(key); found != containerRows_.end())
                        setPhone(PhoneTarget{found->second->container().title(), url});
                } else if (const auto found = serverRows_.find(key); found != serverRows_.end()) {
                    setPhone(PhoneTarget{found->second->server().title, url});
                }
            },
            [this](std::uint16_t port) { hidePort(port); },
            [this](const std::string& title) { hideTitle(title); }};
}

// Brings the whole panel up to date and may be called at any time, also from a row's own signal.
// The order counts: focus is noted before rows change, rows are placed before rows() is asked
// again, and the height is fitted last, when it is settled what shows.
void PanelView::rebuild() {
    ++rebuilds_;
    const auto visible = store_.visible();
    footer_->hint()->setVisible(!visible.empty());
    if (phone_) { // the list waits behind the phone view
        updateEntry();
        return;
    }
    // Nothing slides in on the first pass or while the panel is hidden, as nobody would see it.
    const bool animate = hasBuilt_ && isVisible();
    hasBuilt_ = true;

    // The keyboard stays where it was: on the same row, or on the one that takes its place.
    const auto before = rows();
    // A row counts as focused when any widget inside it has the focus. Its index is kept so that a
    // neighbour can take over if it goes.
    const auto* focused = QApplication::focusWidget();
    const auto had = std::find_if(before.begin(), before.end(), [&](const HoverRow* row) {
        return focused && (row == focused || row->isAncestorOf(focused));
    });
    const auto focusedAt = had == before.end() ? -1 : had - before.begin();

    const auto remote = store_.visibleRemote();
    const auto plan =
        RowPlan::make(visible, filter_->text().toStdString(), prefs_.expanded().get(), remote);
    const auto wanted = applyPlan(plan, visible, remote, animate);
    // placeInOrder leaves this header's visibility alone, so it is set here, both ways.
    appsHeader_->setVisible(std::find(wanted.begin(), wanted.end(), appsHeader_) != wanted.end());

    placeInOrder(wanted);
    const bool filters = !filter_->text().isEmpty();
    const bool hasServers =
        !visible.empty() || std::any_of(remote.begin(), remote.end(),
                                        [](const RemoteListing& l) { return !l.servers.empty(); });
    // A remote machine's section shows while the local list is empty: its state is news too.
    empty_->setVisible(visible.empty() && remote.empty());
    // The filter stays while it holds text even if every server has gone; otherwise there would be
    // no field left to clear it in.
    filterLine_->setVisible(hasServers || filters);
    noMatch_->setText(tr("No servers match “%1”.").arg(filter_->text()));
    noMatch_->setVisible(hasServers && !plan.hasMatches);
    // Without a filter, remote sections show even when they hold only a header. With one, the list
    // shows only if something matches, so it does not appear beside the no-match text.
    scroll_->setVisible(plan.hasMatches || (!remote.empty() && !filters));
    for (auto* row : rows())
        row->setKeyboardDriven(isKeyboardDriven_);
    // The old row is only compared by address with the wanted widgets. With three rows and the
    // focus on the last, removing that one leaves index 2 and two rows, so the focus goes to index
    // min(2, 1) = 1.
    if (focusedAt >= 0 && focused && !rows().empty() &&
        std::find(wanted.begin(), wanted.end(), before[static_cast<std::size_t>(focusedAt)]) ==
            wanted.end())
        focusRow(std::min<std::size_t>(static_cast<std::size_t>(focusedAt), rows().size() - 1),
                 Qt::OtherFocusReason);
    // Opened before the first scan came in: the keyboard waited on Settings for want of rows.
    if (focusWaits_ && !rows().empty() && focused == footer_->settingsButton())
        focusRow(0, Qt::OtherFocusReason);
    // Dropped as soon as there are rows, even if the focus had moved elsewhere by then, so that a
    // later rebuild does not pull it away.
    if (!rows().empty()) focusWaits_ = false;
    updateEntry();
    fitListHeight();
    scheduleHoverSync();
}

// Turns the plan's lines into widgets in the same order, reusing a widget when its key was there
// last time, which keeps its focus and state. The lines hold indexes into visible and remote, so
// these must be the very vectors the plan was made from.
std::vector<QWidget*> PanelView::applyPlan(const RowPlan& plan, const std::vector<Server>& visible,
                                           const std::vector<RemoteListing>& remote, bool animate) {
    std::vector<QWidget*> wanted;
    std::map<std::string, ServerRow*> servers;
    std::map<std::string, ContainerRow*> containers;
    std::map<std::string, HostHeader*> headers;
    for (const auto& line : plan.lines) {
        if (line.kind == RowPlan::Line::Kind::AppsHeader) {
            wanted.push_back(appsHeader_);
            continue;
        }
        if (line.kind == RowPlan::Line::Kind::HostHeader) {
            auto* header = take(hostHeaders_, line.key);
            if (header)
                header->setListing(remote[line.host]);
            else
                header = new HostHeader(remote[line.host], list_);
            headers[line.key] = header;
            wanted.push_back(header);
            continue;
        }
        if (line.kind == RowPlan::Line::Kind::RemoteServer) {
            const auto& listing = remote[line.host];
            const auto& server = listing.servers[line.server];
            auto* row = take(serverRows_, line.key);
            if (row) {
                // Remote rows are never expanded, and no container lines are read for them here.
                row->setServer(server, false);
            } else {
                row = new ServerRow(store_, server, false, callbacksFor(line.key, false), list_,
                                    listing.host);
                // Only for new rows: watching a reused row again would connect its signals twice,
                // and each key press would move two steps.
                watch(row);
                if (animate) grow(row);
            }
            servers[line.key] = row;
            wanted.push_back(row);
            continue;
        }
        // Server and container lines both index the local servers; for a container line this is
        // the server it belongs to.
        const auto& server = visible[line.server];
        if (line.kind == RowPlan::Line::Kind::Server) {
            auto* row = take(serverRows_, line.key);
            if (row) {
                row->setServer(server, line.isExpanded);
            } else {
                row = new ServerRow(store_, server, line.isExpanded, callbacksFor(line.key, false),
                                    list_);
                watch(row);
                if (animate) grow(row);
            }
            servers[line.key] = row;
            wanted.push_back(row);
        } else {
            // The remaining kind is a container, and its line must carry a container index: the
            // optional is read without a check.
            const auto& container = server.containers[*line.container];
            auto* row = take(containerRows_, line.key);
            if (row) {
                row->setContainer(container, server);
            } else {
                row = new ContainerRow(store_, container, server, callbacksFor(line.key, true),
                                       list_);
                watch(row);
                if (animate) grow(row);
            }
            containers[line.key] = row;
            wanted.push_back(row);
        }
    }
    // What is left was not wanted this time: it goes, shrinking away if the panel is seen.
    // Never deleted at once: this may run while one of its events is being handled.
    for (auto& [key, row] : serverRows_)
        animate ? retire(row) : discard(row);
    for (auto& [key, row] : containerRows_)
        animate ? retire(row) : discard(row);
    for (auto& [key, header] : hostHeaders_)
        discard(header);
    // The new maps replace the old ones whole, so rows on their way out are no longer found by the
    // callbacks, the lookups or syncHover.
    serverRows_ = std::move(servers);
    containerRows_ = std::move(containers);
    hostHeaders_ = std::move(headers);
    return wanted;
}

void PanelView::updateEntry() {
    // Where the keyboard lands when the panel is given it (on opening): straight on that
    // control, so the last focus change a screen reader hears is the row's, not the panel's.
    QWidget* entry = nullptr;
    // isVisibleTo and not isVisible is asked of the filter, because this also runs while the panel
    // itself is hidden. With no candidate the proxy is null: the panel then takes the focus itself
    // and focusInEvent hands it to the settings button.
    if (phoneView_)
        entry = phoneView_;
    else if (const auto shown = rows(); !shown.empty())
        entry = shown.front();
    else if (filter_->isVisibleTo(this))
        entry = filter_;
    if (focusProxy() != entry) setFocusProxy(entry);
}

void PanelView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each opening starts afresh, so the first Up or Down only reveals the focused row; see
    // navigate.
    setKeyboardDriven(false);
    scheduleHoverSync(); // the panel may open right under the pointer
}

void PanelView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The panel itself takes no keys: opening it puts the keyboard on its first row.
    if (phoneView_)
        phoneView_->setFocus(event->reason());
    else if (!rows().empty())
        focusRow(0, event->reason());
    else if (filter_->isVisible())
        filter_->setFocus(event->reason());
    else {
        footer_->settingsButton()->setFocus(event->reason());
        // Remembers that Settings was only a stopgap; rebuild moves the focus to the first row
        // once there is one, provided it is still on that button.
        focusWaits_ = true;
    }
}

void PanelView::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the phone view wherever the keyboard is in the panel, or empties the filter;
    // only then does the popup close.
    if (event->key() == Qt::Key_Escape && phoneView_) {
        setPhone(std::nullopt);
        return;
    }
    if (event->key() == Qt::Key_Escape && !filter_->text().isEmpty()) {
        filter_->clear();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The whole list is a single stop, so Tab leaves it in one step and the arrow keys move within it.
// The stops are collected anew each time, since what is visible changes. Returning true tells Qt
// the focus change is done.
bool PanelView::focusNextPrevChild(bool next) {
    // The Tab order: the filter, the list (its current row), Done in the phone view, the two
    // buttons of the footer.
    std::vector<QWidget*> stops;
    if (filter_->isVisible()) stops.push_back(filter_);
    const auto shown = rows();
    const auto* focused = QApplication::focusWidget();
    QWidget* current = nullptr;
    for (auto* row : shown)
        if (focused && (row == focused || row->isAncestorOf(focused))) current = row;
    if (!shown.empty() && scroll_->isVisible()) stops.push_back(current ? current : shown.front());
    if (phoneView_) stops.push_back(phoneView_->doneButton());
    stops.push_back(footer_->settingsButton());
    stops.push_back(footer_->quitButton());
    auto at = std::find_if(stops.begin(), stops.end(), [&](QWidget* stop) {
        return focused && (stop == focused || stop->isAncestorOf(focused));
    });
    std::ptrdiff_t index = at == stops.end() ? -1 : at - stops.begin();
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    // Wraps at both ends; adding count keeps the value from going negative. With 4 stops, back
    // from the first is (0 - 1 + 4) % 4 = 3, and on from the last is (3 + 1 + 4) % 4 = 0. Focus
    // outside the stops enters at the first or the last.
    index = at == stops.end() ? (next ? 0 : count - 1) : (index + (next ? 1 : -1) + count) % count;
    auto* stop = stops[static_cast<std::size_t>(index)];
    const bool isRow = std::find(shown.begin(), shown.end(), stop) != shown.end();
    if (isRow) setKeyboardDriven(true);
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (isRow) scroll_->ensureWidgetVisible(stop, 0, 8);
    return true;
}

// The rows in the order they stand on screen, without headers and without rows that are shrinking
// away. Indexes used for focus and navigation refer to this list and hold only until the next
// rebuild.
std::vector<HoverRow*> PanelView::rows() const {
    std::vector<HoverRow*> shown;
    for (auto* widget : listOrder())
        if (auto* row = qobject_cast<HoverRow*>(widget)) shown.push_back(row);
    return shown;
}

void PanelView::focusRow(std::size_t index, Qt::FocusReason reason) {
    const auto shown = rows();
    if (index >= shown.size()) return;
    shown[index]->setFocus(reason);
    scroll_->ensureWidgetVisible(shown[index], 0, 8);
}

void PanelView::setKeyboardDriven(bool driven) {
    if (driven == isKeyboardDriven_) return;
    isKeyboardDriven_ = driven;
    for (auto* row : rows())
        row->setKeyboardDriven(driven);
}

// Moves the focus for a key pressed in a row. Up on the first row goes to the filter if it shows;
// otherwise RowList::step picks the index, and a negative one leaves the focus where it is.
void PanelView::navigate(int key) {
    const auto shown = rows();
    const auto* focused = QApplication::focusWidget();
    int current = -1;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (focused && (shown[i] == focused || shown[i]->isAncestorOf(focused)))
            current = static_cast<int>(i);
    // The first key only shows where the keyboard is, unless it jumps.
    const bool reveals =
        !isKeyboardDriven_ && current >= 0 && (key == Qt::Key_Up || key == Qt::Key_Down);
    setKeyboardDriven(true);
    if (reveals) return;
    if (key == Qt::Key_Up && current == 0 && filter_->isVisible()) {
        filter_->setFocus(Qt::BacktabFocusReason);
        return;
    }
    // At least 1, since a row that has just begun to grow can have no height, and the next line
    // divides by it.
    const int rowHeight = shown.empty() ? 1 : std::max(1, shown.front()->height());
    // One row less than fits, so a page keeps a row of context: a 480 pixel view with 54 pixel
    // rows fits 8 and moves 7.
    const int page = std::max(1, scroll_->viewport()->height() / rowHeight - 1);
    const int next = RowList::step(current, static_cast<int>(shown.size()), key, page);
    if (next >= 0) focusRow(static_cast<std::size_t>(next), Qt::TabFocusReason);
}

void PanelView::watch(HoverRow* row) {
    connect(row, &HoverRow::menuClosed, this, &PanelView::scheduleHoverSync);
    connect(row, &HoverRow::navigate, this, &PanelView::navigate);
    connect(row, &HoverRow::pointerMoved, this, [this] { setKeyboardDriven(false); });
    connect(row, &HoverRow::keyboardUsed, this, [this] { setKeyboardDriven(true); });
    // Typing on a row starts filtering. Inserting the text emits textChanged, so rebuild runs
    // inside this row's signal and may drop the very row that sent it; that is why rows are only
    // ever deleted later.
    connect(row, &HoverRow::typed, this, [this](const QString& text) {
        filter_->setFocus(Qt::ShortcutFocusReason);
        filter_->insert(text);
    });
}

// Removes a widget without animation. It leaves the layout at once, so rows() no longer lists it,
// though the object lives until control returns to the event loop.
void PanelView::discard(QWidget* row) {
    listLayout_->removeWidget(row);
    row->hide();
    row->deleteLater();
}

void PanelView::scheduleHoverSync() {
    // Once the layout has settled: rows may move in this same turn.
    if (isHoverSyncPosted_) return;
    isHoverSyncPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so a request made during syncHover posts a new call and is
            // not lost.
            isHoverSyncPosted_ = false;
            syncHover();
        },
        Qt::QueuedConnection);
}

void PanelView::syncHover() {
    for (auto& [key, row] : serverRows_)
        row->syncHover();
    for (auto& [key, row] : containerRows_)
        row->syncHover();
}

// Makes the layout match wanted while slotting in the rows that are still shrinking. Example: A,
// B, C are laid out, B is retiring and wanted is A, D, C. The nearest earlier neighbour of B still
// in the order is A, so the result is A, B, D, C. With no such neighbour the row goes to the
// front.
void PanelView::placeInOrder(const std::vector<QWidget*>& wanted) {
    std::vector<QWidget*> current;
    for (int i = 0; i < listLayout_->count(); ++i)
        if (auto* widget = listLayout_->itemAt(i)->widget()) current.push_back(widget);

    // Rows on their way out keep their place after whatever stood before them.
    std::vector<QWidget*> order = wanted;
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (!current[i]->property(retiringProperty).toBool()) continue;
        auto at = order.begin();
        for (std::size_t j = i; j-- > 0;) {
            const auto before = std::find(order.begin(), order.end(), current[j]);
            if (before != order.end()) {
                at = before + 1;
                break;
            }
        }
        order.insert(at, current[i]);
    }
    // Most updates change no positions; leaving the layout untouched then avoids taking it apart
    // for nothing.
    if (order == current) return;
    while (auto* item = listLayout_->takeAt(0))
        delete item;
    for (auto* widget : order) {
        listLayout_->addWidget(widget);
        if (widget != appsHeader_) widget->show();
    }
}

// Slides a new row open by raising its maximum height from 0 to the height it asks for, while the
// list's height follows each frame. The animation is the row's child, so it cannot outlive it.
void PanelView::grow(QWidget* row) {
    auto* animation = new QPropertyAnimation(row, "maximumHeight", row);
    animation->setDuration(animationDuration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(0);
    animation->setEndValue(row->sizeHint().height());
    connect(animation, &QVariantAnimation::valueChanged, this, &PanelView::fitListHeight);
    // Lifts the limit again; otherwise the row would stay capped at the height it had when added
    // and could not grow with later content.
    connect(animation, &QAbstractAnimation::finished, row,
            [row] { row->setMaximumHeight(QWIDGETSIZE_MAX); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Shrinks a row away and then deletes it. It is marked first, so the placeInOrder call that
// follows in the same rebuild keeps it in place instead of dropping it from the layout.
void PanelView::retire(QWidget* row) {
    row->setProperty(retiringProperty, true);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* animation = new QPropertyAnimation(row, "maximumHeight", row);
    animation->setDuration(animationDuration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Starts from the height it has now, which may be less than its full height if it was still
    // growing.
    animation->setStartValue(row->height());
    animation->setEndValue(0);
    connect(animation, &QVariantAnimation::valueChanged, this, &PanelView::fitListHeight);
    connect(animation, &QAbstractAnimation::finished, this, [this, row] {
        listLayout_->removeWidget(row);
        row->deleteLater();
        fitListHeight();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The list's fixed height is also its minimum height, so taking that off the panel's size hint
// leaves the rest. A hidden list is not part of the hint and must not be taken off.
int PanelView::chromeHeight() const {
    // Everything but the list: the panel as laid out now, less the list's own height.
    layout()->invalidate();
    return layout()->sizeHint().height() -
           (scroll_->isVisibleTo(this) ? scroll_->minimumHeight() : 0);
}

void PanelView::fitListHeight() {
    // The list shows whole up to 480 pixels, or up to what the screen leaves, and scrolls
    // beyond; it never takes more room than its rows need.
    listLayout_->invalidate(); // rows shown or shrunk since it was last asked
    // A remote machine's install hint wraps: its lines count at the list's width.
    const int natural = listLayout_->hasHeightForWidth()
                            ? listLayout_->totalHeightForWidth(width()) // the list's, always
                            : listLayout_->sizeHint().height();
    int cap = maximumListHeight;
    // Until setRoom gives a valid size only maximumListHeight applies. After that, 400 pixels of
    // room less 100 for the rest leaves 300, raised to minimumListHeight if that is more, and
    // never above maximumListHeight.
    if (room_.isValid())
        cap = std::min(cap, std::max(minimumListHeight, room_.height() - chromeHeight()));
    scroll_->setFixedHeight(std::min(cap, natural));
}

// Local rows only: the same pid can be in use on a remote machine too, so rows with a host are
// passed over. Null if no row shows that process.
ServerRow* PanelView::serverRow(pid_t pid) const {
    for (const auto& [key, row] : serverRows_)
        if (!row->host() && row->server().pid == pid) return row;
    return nullptr;
}

ServerRow* PanelView::remoteRow(const std::string& host, pid_t pid) const {
    for (const auto& [key, row] : serverRows_)
        if (row->host() == host && row->server().pid == pid) return row;
    return nullptr;
}

HostHeader* PanelView::hostHeader(const std::string& host) const {
    // The prefix has to stay the same as in the keys RowPlan gives host headers, or this lookup
    // finds nothing.
    const auto found = hostHeaders_.find("remote " + host);
    return found == hostHeaders_.end() ? nullptr : found->second;
}

ContainerRow* PanelView::containerRow(const std::string& id) const {
    for (const auto& [key, row] : containerRows_)
        if (row->container().id == id) return row;
    return nullptr;
}

// Reads the layout instead of the maps, because the maps are sorted by key and not by position.
std::vector<QWidget*> PanelView::listOrder() const {
    std::vector<QWidget*> order;
    for (int i = 0; i < listLayout_->count(); ++i) {
        auto* widget = listLayout_->itemAt(i)->widget();
        if (widget && !widget->property(retiringProperty).toBool()) order.push_back(widget);
    }
    return order;
}

} // namespace tarnwick
