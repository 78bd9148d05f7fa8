#pragma once

#include "tarnwick/records/Server.h"
#include "tarnwick/remote/RemoteListing.h"
#include "views/panel/PhoneTarget.h"
#include "views/rows/RowAction.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tarnwick {

class ContainerRow;
class EmptyState;
class FilterField;
class HostHeader;
class HoverRow;
class OverlayScrollBar;
class PanelFooter;
class RowList;
struct RowPlan;
class PhoneView;
class PortStore;
class Preferences;
class ServerRow;
class SymbolButton;

// The panel under the tray icon: a filter field, the visible servers that match it (plain
// servers, then "Apps"), each with its containers when expanded, then a section per remote
// machine, headed by its name, or the empty state; the phone
// view in their place while a QR code is shown; and the footer. Rows are kept by identity (pid,
// container id) across updates, so a refresh that changes nothing rebuilds nothing and hover
// and copy state survive it. From the keyboard the list is one stop of the Tab order, and Up,
// Down, Home, End, Page Up and Page Down move between its rows.
class PanelView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 360;
    static constexpr int maximumListHeight = 480;
    static constexpr int minimumListHeight = 60;  // a row, on the smallest screen
    static constexpr int animationDuration = 150; // ms, hiding a port and expanding a row

    PanelView(PortStore& store, Preferences& prefs, std::function<void()> onSettings,
              std::function<void()> onQuit, QWidget* parent = nullptr);

    // The list's estimated natural height: 54 an entry, 46 an open container row, 26 for the
    // "Apps" header when both groups show, and 16 of margins.
    static int estimatedHeight(const std::vector<Server>& visible,
                               const std::set<std::string>& expanded);
    static int openContainers(const std::vector<Server>& servers,
                              const std::set<std::string>& expanded);
    // How tall the list may grow: min(480, the estimate).
    int listHeightBound() const;
    // The room the panel may take on screen: its width and its list's height shrink to fit.
    void setRoom(const QSize& room);

    const std::optional<PhoneTarget>& phone() const { return phone_; }
    void setPhone(std::optional<PhoneTarget> target);
    // Both shrink away the rows that go, as any row leaving a panel on screen does.
    void hidePort(std::uint16_t port);
    void hideTitle(const std::string& title);
    // What was typed to narrow the list.
    QString filterText() const;
    void setFilterText(const QString& text);

    // What is on screen, for tests and accessibility checks.
    ServerRow* serverRow(pid_t pid) const; // this computer's
    ServerRow* remoteRow(const std::string& host, pid_t pid) const;
    HostHeader* hostHeader(const std::string& host) const;
    ContainerRow* containerRow(const std::string& id) const;
    std::vector<QWidget*> listOrder() const; // rows and the header, top to bottom
    std::vector<HoverRow*> rows() const;     // the rows alone, top to bottom
    QScrollArea* scrollArea() const { return scroll_; }
    OverlayScrollBar* scrollIndicator() const { return scrollIndicator_; }
    FilterField* filterField() const { return filter_; }
    QLabel* noMatch() const { return noMatch_; }
    PanelFooter* footer() const { return footer_; }
    bool isKeyboardDriven() const { return isKeyboardDriven_; }
    EmptyState* emptyState() const { return empty_; }
    PhoneView* phoneView() const { return phoneView_; }
    QLabel* hint() const;
    QLabel* appsHeader() const { return appsHeader_; }
    int rebuildCount() const { return rebuilds_; }
    // Every row's hover worked out again from where the pointer is.
    void syncHover();

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void rebuild();
    // Makes the rows the plan asks for, keeps those it names again, lets the others go; the
    // list's widgets in their order, the header included.
    std::vector<QWidget*> applyPlan(const RowPlan& plan, const std::vector<Server>& visible,
                                    const std::vector<RemoteListing>& remote, bool animate);
    void placeInOrder(const std::vector<QWidget*>& wanted);
    void retire(QWidget* row);
    void grow(QWidget* row);
    void fitListHeight();
    void discard(QWidget* row);
    void watch(HoverRow* row);
    void scheduleHoverSync();
    RowCallbacks callbacksFor(const std::string& key, bool isContainer);
    void navigate(int key);
    void setKeyboardDriven(bool driven);
    void focusRow(std::size_t index, Qt::FocusReason reason);
    int chromeHeight() const;
    void updateEntry();

    PortStore& store_;
    Preferences& prefs_;
    std::optional<PhoneTarget> phone_;

    FilterField* filter_;
    QLabel* noMatch_;
    QScrollArea* scroll_;
    QWidget* filterLine_;
    OverlayScrollBar* scrollIndicator_;
    RowList* list_;
    QVBoxLayout* listLayout_;
    QLabel* appsHeader_;
    EmptyState* empty_;
    PhoneView* phoneView_ = nullptr;
    PanelFooter* footer_;
    QSize room_;                                   // invalid until the shell tells it
    std::map<std::string, ServerRow*> serverRows_; // by row key
    std::map<std::string, ContainerRow*> containerRows_;
    std::map<std::string, HostHeader*> hostHeaders_; // by the host's section key
    bool isHoverSyncPosted_ = false;
    bool isKeyboardDriven_ = false;
    bool hasBuilt_ = false;
    bool focusWaits_ = false; // focus parked on Settings until the first rows come
    int rebuilds_ = 0;
};

} // namespace tarnwick
