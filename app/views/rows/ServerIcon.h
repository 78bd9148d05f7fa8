#pragma once

#include "tarnwick/records/Server.h"

#include <QIcon>
#include <QWidget>

namespace tarnwick {

// The 28-pixel square at the start of a server row: an app's own icon, else a badge on a brand
// gradient with a symbol saying what the server is. A container engine's row (its helpers, or
// its socket alone) has no app of its own to show: it gets the containers' badge.
class ServerIcon final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 28;

    explicit ServerIcon(const Server& server, QWidget* parent = nullptr);

    void setServer(const Server& server);
    void setOpacity(qreal opacity);
    // The badge's symbol: a box for a container engine, a cylinder for databases, arrows for an
    // ssh tunnel, else code.
    static QString symbol(const Server& server);
    // The app's icon from its theme name or image file; a null icon when there is none.
    static QIcon appIcon(const ServerKind::App& app);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ServerKind> kind_;
    QString symbol_; // the badge's; unused for apps
    bool isEngine_ = false;
    QIcon appIcon_;
    qreal opacity_ = 1.0;
};

} // namespace tarnwick
