#include "ServerRowContent.h"

#include "HideMenu.h"
#include "tarnwick/net/Addresses.h"
#include "tarnwick/records/Uptime.h"

#include <QCoreApplication>
#include <algorithm>

namespace tarnwick {

namespace {

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

QString containerCount(std::size_t count) {
    return count == 1 ? QStringLiteral("1 container") : QStringLiteral("%1 containers").arg(count);
}

QString kindWords(const Server& server) {
    if (!server.containers.empty())
        return QStringLiteral("container engine, ") + containerCount(server.containers.size());
    if (server.kind.isDatabase()) return QStringLiteral("database");
    if (server.kind.isSystem()) return QStringLiteral("system service");
    if (const auto* app = server.kind.app())
        return app->isDevTool ? QStringLiteral("developer app") : QStringLiteral("app");
    return QStringLiteral("server");
}

RowMenuEntry withShortcut(RowMenuEntry entry, const char* keys) {
    entry.shortcut = QString::fromLatin1(keys);
    return entry;
}

std::vector<RowMenuEntry> menuOf(const Server& server, const ServerRowContent::Facts& facts) {
    using E = RowMenuEntry;
    std::vector<E> menu;
    if (!server.containers.empty()) {
        menu.push_back(E::item(facts.isExpanded ? QStringLiteral("Hide Containers")
                                                : QStringLiteral("Show Containers"),
                               RowAction::Toggle));
        menu.push_back(E::separator());
    }
    if (server.isWeb()) {
        menu.push_back(E::item(QStringLiteral("Open in Browser"), RowAction::Open));
        if (server.ports.size() >= 2) {
            std::vector<E> ports;
            for (const auto port : server.ports)
                ports.push_back(E::item(QStringLiteral(":%1").arg(port), RowAction::Open, port));
            menu.push_back(E::menu(QStringLiteral("Open Port"), std::move(ports)));
        }
        menu.push_back(
            withShortcut(E::item(QStringLiteral("Copy URL"), RowAction::CopyAddress), "Ctrl+C"));
    } else {
        menu.push_back(withShortcut(E::item(QStringLiteral("Copy Address"), RowAction::CopyAddress),
                                    "Ctrl+C"));
    }
    if (facts.networkURL) {
        menu.push_back(E::item(server.isWeb() ? QStringLiteral("Copy Network URL")
                                              : QStringLiteral("Copy Network Address"),
                               RowAction::CopyText, std::nullopt, *facts.networkURL));
        if (server.isWeb())
            menu.push_back(E::item(QStringLiteral("Open on Your Phone…"), RowAction::ShowOnPhone,
                                   std::nullopt, *facts.networkURL));
    }
    if (server.projectPath)
        menu.push_back(E::item(QStringLiteral("Show in Files"), RowAction::ShowInFiles));
    menu.push_back(E::item(QStringLiteral("Copy Process ID (%1)").arg(server.pid),
                           RowAction::CopyText, std::nullopt, std::to_string(server.pid)));
    menu.push_back(E::separator());
    for (auto& entry : HideMenu::entries(ServerRowContent::rowPorts(server)))
        menu.push_back(std::move(entry));
    // For what keeps coming back on another port: a sync client, a chat app, an editor's helper.
    if (!server.title.empty())
        menu.push_back(E::item(QStringLiteral("Hide “%1” Everywhere").arg(qtext(server.title)),
                               RowAction::HideTitle, std::nullopt, server.title));
    if (server.canStop()) {
        menu.push_back(E::separator());
        menu.push_back(withShortcut(E::item(QStringLiteral("Stop"), RowAction::Stop), "Del"));
        menu.push_back(
            withShortcut(E::item(QStringLiteral("Force Stop"), RowAction::ForceStop), "Shift+Del"));
    }
    return menu;
}

} // namespace

std::vector<std::uint16_t> ServerRowContent::rowPorts(const Server& server) {
    return server.containers.empty() ? server.ports : server.ownPorts();
}

ServerRowContent ServerRowContent::make(const Server& server, const Facts& facts) {
    ServerRowContent c;
    c.title = qtext(server.title);
    c.hasContainers = !server.containers.empty();
    c.isExpanded = facts.isExpanded;

    const auto uptime = Uptime::text(server.startDate, facts.now);
    // The engine did not answer its latest listing: its containers are the ones last listed.
    const bool isCurrent =
        std::all_of(server.containers.begin(), server.containers.end(),
                    [](const Container& container) { return container.isCurrent; });
    if (c.hasContainers) {
        c.notice = containerCount(server.containers.size());
        if (!isCurrent)
            c.notice = *c.notice + QStringLiteral(" · ") +
                       QCoreApplication::translate("ServerRow", "as last listed");
        if (uptime) c.uptime = qtext(*uptime);
    } else if (facts.isStopping) {
        c.notice = QStringLiteral("Stopping…");
    } else if (facts.isStubborn) {
        c.notice = QStringLiteral("Still running");
        c.isWarning = true;
    } else {
        // Its process hides its descriptors (a file capability, a changed user): it was found by
        // the socket's owner, or not at all.
        if (server.isHolderInferred)
            c.notice = server.pid > 0 ? QStringLiteral("Process not readable")
                                      : QStringLiteral("No readable process");
        if (server.command) c.command = qtext(*server.command);
        if (uptime) c.uptime = qtext(*uptime);
        c.showsNetworkSymbol = server.isReachableFromNetwork;
    }

    const auto ports = rowPorts(server);
    c.showsCopy = facts.isHovered && !facts.isStopping && !facts.isStubborn && !ports.empty();
    c.copyLabel = server.isWeb() ? QStringLiteral("Copy URL") : QStringLiteral("Copy Address");
    c.chips = RowChips::of(ports, facts.isHovered, [&server](std::uint16_t port) {
        const auto address = qtext(Addresses::local(server, port));
        return server.isWeb() ? QStringLiteral("Opens %1").arg(address)
                              : QStringLiteral("Copies %1").arg(address);
    });
    if (facts.isStopping)
        c.stop = StopControl::Spinner;
    else if (facts.isStubborn)
        c.stop = StopControl::ForceStop;
    else if (facts.isHovered && server.canStop())
        c.stop = StopControl::StopButton;

    c.iconOpacity = facts.isStopping ? 0.4 : 1.0;
    c.textOpacity = facts.isStopping ? 0.5 : 1.0;
    if (c.hasContainers)
        c.tooltip = QStringLiteral("Show or hide its containers");
    else
        c.tooltip = qtext(Addresses::local(server, std::nullopt));
    c.menu = menuOf(server, facts);

    // An engine's row is spoken with every port it holds, its containers' ones included.
    QStringList spoken{c.title, RowChips::spoken(c.hasContainers ? server.ports : ports),
                       kindWords(server)};
    if (!isCurrent) spoken << QCoreApplication::translate("ServerRow", "the engine did not answer");
    if (facts.isStopping) spoken << QStringLiteral("stopping");
    if (facts.isStubborn) spoken << QStringLiteral("still running");
    if (server.isHolderInferred && !c.hasContainers && !facts.isStopping && !facts.isStubborn)
        spoken << c.notice->toLower();
    if (c.showsNetworkSymbol) spoken << QStringLiteral("reachable from the network");
    c.spoken = spoken.join(QStringLiteral(", "));
    return c;
}

QString ServerRowContent::details() const {
    QStringList parts;
    if (notice) parts << *notice;
    if (command) parts << *command;
    if (uptime) parts << *uptime;
    auto text = parts.join(QStringLiteral(" · "));
    if (showsNetworkSymbol)
        text += (text.isEmpty() ? QString() : QStringLiteral(" · ")) +
                QStringLiteral("reachable from the network");
    return text;
}

} // namespace tarnwick
