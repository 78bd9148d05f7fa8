#pragma once

#include "tarnwick/records/Server.h"
#include "views/rows/HoverRow.h"
#include "views/rows/RowAction.h"
#include "views/rows/ServerRowContent.h"

namespace tarnwick {

class DetailsLine;
class ElidedLabel;
class PortStore;
class RowTrailing;
class ServerIcon;
class SymbolView;

// One server in the panel: what it is, its ports, and where the user acts on it. It keeps only
// hover and the copy confirmation; everything else comes from the server and the store.
class ServerRow final : public HoverRow {
    Q_OBJECT
public:
    ServerRow(PortStore& store, const Server& server, bool isExpanded, RowCallbacks callbacks,
              QWidget* parent = nullptr);

    // New values from the panel at each of its passes: the server as scanned now, and whether
    // it is expanded. The row draws again from the store too: stop state, network address, uptime.
    void setServer(const Server& server, bool isExpanded);

    const Server& server() const { return server_; }
    // What the row shows now, and what its menu would hold if it opened now.
    ServerRowContent content() const;
    RowTrailing* trailing() const { return trailing_; }
    std::vector<RowMenuEntry> menuEntries() const override;
    void run(const RowMenuEntry& entry) override;
    void activate() override;
    std::vector<QWidget*> controls() const override;

protected:
    void hoverChanged() override;

private:
    void render(bool fade = false);
    void copy();

    PortStore& store_;
    Server server_;
    bool isExpanded_;
    RowCallbacks callbacks_;
    std::optional<ServerRowContent> shown_;

    ServerIcon* icon_;
    ElidedLabel* title_;
    SymbolView* chevron_;
    DetailsLine* details_;
    RowTrailing* trailing_;
};

} // namespace tarnwick
