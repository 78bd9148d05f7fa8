#pragma once

#include "model/RemoteServer.h"
#include "tarnwick/records/Server.h"
#include "views/rows/HoverRow.h"
#include "views/rows/RowAction.h"
#include "views/rows/ServerRowContent.h"

#include <optional>
#include <string>

namespace tarnwick {

class DetailsLine;
class ElidedLabel;
class PortStore;
class RowTrailing;
class ServerIcon;
class SymbolView;

// One server in the panel: what it is, its ports, and where the user acts on it. It keeps only
// hover and the copy confirmation; everything else comes from the server and the store. A row
// with a host stands for a server of that remote machine: its actions go through the forward.
class ServerRow final : public HoverRow {
    Q_OBJECT
public:
    ServerRow(PortStore& store, const Server& server, bool isExpanded, RowCallbacks callbacks,
              QWidget* parent = nullptr, std::optional<std::string> host = std::nullopt);

    // New values from the panel at each of its passes: the server as scanned now, and whether
    // it is expanded. The row draws again from the store too: stop state, network address, uptime.
    void setServer(const Server& server, bool isExpanded);

    const Server& server() const { return server_; }
    // The remote machine the server runs on; none for this computer's.
    const std::optional<std::string>& host() const { return host_; }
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
    RemoteServer remote() const { return {host_.value_or(std::string()), server_}; }

    PortStore& store_;
    Server server_;
    bool isExpanded_;
    RowCallbacks callbacks_;
    std::optional<std::string> host_;
    std::optional<ServerRowContent> shown_;

    ServerIcon* icon_;
    ElidedLabel* title_;
    SymbolView* chevron_;
    DetailsLine* details_;
    RowTrailing* trailing_;
};

} // namespace tarnwick
