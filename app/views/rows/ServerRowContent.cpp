#include "views/rows/ServerRowContent.h"

#include "tarnwick/net/Addresses.h"
#include "tarnwick/records/Uptime.h"
#include "views/rows/HideMenu.h"

#include <QCoreApplication>
#include <algorithm>

namespace tarnwick {

namespace {

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// The core's uptime ("just now", "5m", "3h", "2d") in the user's language: the core has no
// catalogue, so its short units are looked up here.
QString uptimeText(const std::string& text) {
    struct Unit {
        char suffix;
        const char* format;
    };
    static constexpr Unit units[] = {
        //: An uptime in minutes, as short as it can be: “5m”.
        {'m', QT_TRANSLATE_NOOP("ServerRow", "%L1m")},
        //: An uptime in hours, as short as it can be: “3h”.
        {'h', QT_TRANSLATE_NOOP("ServerRow", "%L1h")},
        //: An uptime in days, as short as it can be: “2d”.
        {'d', QT_TRANSLATE_NOOP("ServerRow", "%L1d")},
    };
    //: The uptime of a server started less than a minute ago.
    if (text == "just now") return QCoreApplication::translate("ServerRow", "just now");
    bool isNumber = false;
    const auto number =
        QString::fromStdString(text.substr(0, text.size() - 1)).toLongLong(&isNumber);
    for (const auto& unit : units)
        if (isNumber && !text.empty() && text.back() == unit.suffix)
            return QCoreApplication::translate("ServerRow", unit.format).arg(number);
    return qtext(text);
}

QString containerCount(std::size_t count) {
    const auto n = static_cast<int>(count);
    return QCoreApplication::translate("ServerRow", "%n containers", "", n);
}

QString kindWords(const Server& server) {
    if (const auto n = static_cast<int>(server.containers.size()); n > 0)
        //: How a screen reader names the kind of an engine's row.
        return QCoreApplication::translate("ServerRow", "container engine, %n containers", "", n);
    if (server.kind.isDatabase()) return QCoreApplication::translate("ServerRow", "database");
    if (server.kind.isSystem()) return QCoreApplication::translate("ServerRow", "system service");
    if (const auto* app = server.kind.app())
        return app->isDevTool ? QCoreApplication::translate("ServerRow", "developer app")
                              : QCoreApplication::translate("ServerRow", "app");
    return QCoreApplication::translate("ServerRow", "server");
}

RowMenuEntry withShortcut(RowMenuEntry entry, const char* keys) {
    entry.shortcut = QString::fromLatin1(keys);
    return entry;
}

std::vector<RowMenuEntry> menuOf(const Server& server, const ServerRowContent::Facts& facts) {
    using E = RowMenuEntry;
    std::vector<E> menu;
    if (!server.containers.empty()) {
        menu.push_back(E::item(
            facts.isExpanded ? QCoreApplication::translate("ServerRowMenu", "Hide Containers")
                             : QCoreApplication::translate("ServerRowMenu", "Show Containers"),
            RowAction::Toggle));
        menu.push_back(E::separator());
    }
    if (server.isWeb()) {
        menu.push_back(E::item(QCoreApplication::translate("ServerRowMenu", "Open in Browser"),
                               RowAction::Open));
        if (server.ports.size() >= 2) {
            std::vector<E> ports;
            for (const auto port : server.ports)
                ports.push_back(E::item(QStringLiteral(":%1").arg(port), RowAction::Open, port));
            menu.push_back(E::menu(QCoreApplication::translate("ServerRowMenu", "Open Port"),
                                   std::move(ports)));
        }
        menu.push_back(
            withShortcut(E::item(QCoreApplication::translate("ServerRowMenu", "Copy URL"),
                                 RowAction::CopyAddress),
                         "Ctrl+C"));
    } else {
        menu.push_back(
            withShortcut(E::item(QCoreApplication::translate("ServerRowMenu", "Copy Address"),
                                 RowAction::CopyAddress),
                         "Ctrl+C"));
    }
    if (facts.networkURL) {
        menu.push_back(E::item(
            server.isWeb() ? QCoreApplication::translate("ServerRowMenu", "Copy Network URL")
                           : QCoreApplication::translate("ServerRowMenu", "Copy Network Address"),
            RowAction::CopyText, std::nullopt, *facts.networkURL));
        if (server.isWeb())
            menu.push_back(
                E::item(QCoreApplication::translate("ServerRowMenu", "Open on Your Phone…"),
                        RowAction::ShowOnPhone, std::nullopt, *facts.networkURL));
    }
    // A remote server's folder is on the remote machine.
    if (server.projectPath && !facts.host)
        menu.push_back(E::item(QCoreApplication::translate("ServerRowMenu", "Show in Files"),
                               RowAction::ShowInFiles));
    if (!facts.forwards.empty())
        menu.push_back(E::item(QCoreApplication::translate("ServerRowMenu", "Stop Forwarding"),
                               RowAction::StopForwarding));
    menu.push_back(E::item(
        QCoreApplication::translate("ServerRowMenu", "Copy Process ID (%1)").arg(server.pid),
        RowAction::CopyText, std::nullopt, std::to_string(server.pid)));
    menu.push_back(E::separator());
    // Hidden ports are this computer's: a remote server is hidden by its name alone.
    if (!facts.host)
        for (auto& entry : HideMenu::entries(ServerRowContent::rowPorts(server)))
            menu.push_back(std::move(entry));
    // For what keeps coming back on another port: a sync client, a chat app, an editor's helper.
    if (!server.title.empty())
        menu.push_back(E::item(QCoreApplication::translate("ServerRowMenu", "Hide “%1” Everywhere")
                                   .arg(qtext(server.title).replace(u'&', QStringLiteral("&&"))),
                               RowAction::HideTitle, std::nullopt, server.title));
    if (server.canStop()) {
        menu.push_back(E::separator());
        menu.push_back(withShortcut(
            E::item(QCoreApplication::translate("ServerRowMenu", "Stop"), RowAction::Stop), "Del"));
        menu.push_back(
            withShortcut(E::item(QCoreApplication::translate("ServerRowMenu", "Force Stop"),
                                 RowAction::ForceStop),
                         "Shift+Del"));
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
    // Where a remote server is reached from here: its first forwarded port.
    std::optional<std::uint16_t> forwardedTo;
    for (const auto port : server.ports)
        if (const auto found = facts.forwards.find(port); found != facts.forwards.end()) {
            forwardedTo = found->second;
            break;
        }
    // The engine did not answer its latest listing: its containers are the ones last listed.
    const bool isCurrent =
        std::all_of(server.containers.begin(), server.containers.end(),
                    [](const Container& container) { return container.isCurrent; });
    if (c.hasContainers) {
        c.notice = containerCount(server.containers.size());
        if (!isCurrent)
            c.notice = *c.notice + QStringLiteral(" · ") +
                       QCoreApplication::translate("ServerRow", "as last listed");
        if (uptime) c.uptime = uptimeText(*uptime);
    } else if (facts.isStopping) {
        c.notice = QCoreApplication::translate("ServerRow", "Stopping…");
    } else if (facts.isStubborn) {
        c.notice = QCoreApplication::translate("ServerRow", "Still running");
        c.isWarning = true;
    } else {
        // Its process hides its descriptors (a file capability, a changed user): it was found by
        // the socket's owner, or not at all.
        if (server.isHolderInferred)
            c.notice = server.pid > 0
                           ? QCoreApplication::translate("ServerRow", "Process not readable")
                           : QCoreApplication::translate("ServerRow", "No readable process");
        if (forwardedTo) {
            //: A remote server's row while its port is forwarded to this computer.
            c.notice = QCoreApplication::translate("ServerRow", "→ localhost:%1").arg(*forwardedTo);
        } else if (facts.forwardProblem) {
            //: A remote server's row when its port could not be forwarded; why is its tooltip.
            c.notice = QCoreApplication::translate("ServerRow", "Not forwarded");
            c.isWarning = true;
        }
        if (server.command) c.command = qtext(*server.command);
        if (uptime) c.uptime = uptimeText(*uptime);
        // Whether the remote machine's network reaches it is not this computer's concern.
        c.showsNetworkSymbol = server.isReachableFromNetwork && !facts.host;
    }

    const auto ports = rowPorts(server);
    c.showsCopy = facts.isHovered && !facts.isStopping && !facts.isStubborn && !ports.empty();
    c.copyLabel = server.isWeb() ? QCoreApplication::translate("ServerRow", "Copy URL")
                                 : QCoreApplication::translate("ServerRow", "Copy Address");
    c.chips = RowChips::of(ports, facts.isHovered, [&server, &facts](std::uint16_t port) {
        if (facts.host) {
            const auto local = facts.forwards.find(port);
            if (local == facts.forwards.end())
                return server.isWeb()
                           //: A remote server's port button; %1 is the remote machine.
                           ? QCoreApplication::translate("ServerRow",
                                                         "Forwards it from %1 and opens it")
                                 .arg(qtext(*facts.host))
                           : QCoreApplication::translate(
                                 "ServerRow", "Forwards it from %1 and copies the address")
                                 .arg(qtext(*facts.host));
            port = local->second;
        }
        const auto address = qtext(Addresses::local(server, port));
        return server.isWeb() ? QCoreApplication::translate("ServerRow", "Opens %1").arg(address)
                              : QCoreApplication::translate("ServerRow", "Copies %1").arg(address);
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
        c.tooltip = QCoreApplication::translate("ServerRow", "Show or hide its containers");
    else if (facts.host && !forwardedTo)
        //: A remote server's row: its first port on the remote machine.
        c.tooltip = QCoreApplication::translate("ServerRow", "Port %1 on %2")
                        .arg(ports.empty() ? 0 : ports.front())
                        .arg(qtext(*facts.host)) +
                    (facts.forwardProblem ? QStringLiteral("\n") + qtext(*facts.forwardProblem)
                                          : QString());
    else
        c.tooltip = qtext(Addresses::local(server, forwardedTo));
    c.menu = menuOf(server, facts);

    // An engine's row is spoken with every port it holds, its containers' ones included.
    QStringList spoken{c.title, RowChips::spoken(c.hasContainers ? server.ports : ports),
                       kindWords(server)};
    //: How a screen reader says where a remote server runs; %1 is the remote machine.
    if (facts.host)
        spoken << QCoreApplication::translate("ServerRow", "on %1").arg(qtext(*facts.host));
    if (!isCurrent) spoken << QCoreApplication::translate("ServerRow", "the engine did not answer");
    if (facts.isStopping) spoken << QCoreApplication::translate("ServerRow", "stopping");
    if (facts.isStubborn) spoken << QCoreApplication::translate("ServerRow", "still running");
    if (server.isHolderInferred && !c.hasContainers && !facts.isStopping && !facts.isStubborn)
        spoken << c.notice->toLower();
    if (c.showsNetworkSymbol)
        spoken << QCoreApplication::translate("ServerRow", "reachable from the network");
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
                QCoreApplication::translate("ServerRow", "reachable from the network");
    return text;
}

} // namespace tarnwick
