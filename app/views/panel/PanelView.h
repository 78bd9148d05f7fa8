#pragma once

#include "PhoneTarget.h"
#include "RowAction.h"
#include "tarnwick/records/Server.h"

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
class HoverRow;
class PhoneView;
class PortStore;
class Preferences;
class ServerRow;
class SymbolButton;

// The panel under the tray icon: the visible servers (plain servers, then "Apps"), each with
// its containers when expanded, or the empty state; the phone view in their place while a QR
// code is shown; and the footer. Rows are kept by identity (pid, container id) across updates,
// so a refresh that changes nothing rebuilds nothing and hover and copy state survive it.
class PanelView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 360;
    static constexpr int maximumListHeight = 480;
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

    const std::optional<PhoneTarget>& phone() const { return phone_; }
    void setPhone(std::optional<PhoneTarget> target);
    void hidePort(std::uint16_t port);

    // What is on screen, for tests and accessibility checks.
    ServerRow* serverRow(pid_t pid) const;
    ContainerRow* containerRow(const std::string& id) const;
    std::vector<QWidget*> listOrder() const; // rows and the header, top to bottom
    QScrollArea* scrollArea() const { return scroll_; }
    EmptyState* emptyState() const { return empty_; }
    PhoneView* phoneView() const { return phoneView_; }
    QLabel* hint() const { return hint_; }
    QLabel* appsHeader() const { return appsHeader_; }
    int rebuildCount() const { return rebuilds_; }
    // Every row's hover worked out again from where the pointer is.
    void syncHover();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void placeInOrder(const std::vector<QWidget*>& wanted);
    void retire(QWidget* row);
    void grow(QWidget* row);
    void fitListHeight();
    void discard(QWidget* row);
    void watch(HoverRow* row);
    void scheduleHoverSync();
    RowCallbacks callbacksFor(const std::string& key, bool isContainer);

    PortStore& store_;
    Preferences& prefs_;
    std::optional<PhoneTarget> phone_;

    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QLabel* appsHeader_;
    EmptyState* empty_;
    PhoneView* phoneView_ = nullptr;
    QLabel* hint_;
    std::map<std::string, ServerRow*> serverRows_; // by row key
    std::map<std::string, ContainerRow*> containerRows_;
    bool isHoverSyncPosted_ = false;
    bool hasBuilt_ = false;
    int rebuilds_ = 0;
};

} // namespace tarnwick
