/*
 * Computes what a container row shows and offers, from the container and a few facts, without
 * touching a widget or the store. make() fills the texts, chips, controls and opacities, and has
 * menuOf() build the menu from the same input. The row compares the results as a whole, so a
 * difference in one field is enough to refresh it.
 */
#include "views/rows/ContainerRowContent.h"

#include "tarnwick/net/Addresses.h"
#include "views/rows/HideMenu.h"

#include <QCoreApplication>

namespace tarnwick {

namespace {

// Of the facts only the network URL matters here; hover and busy leave the menu as it is.
std::vector<RowMenuEntry> menuOf(const Container& container,
                                 const ContainerRowContent::Facts& facts) {
    using E = RowMenuEntry;
    std::vector<E> menu;
    menu.push_back(E::item(QCoreApplication::translate("ContainerRowMenu", "Open in Browser"),
                           RowAction::Open));
    // With a single port the item above is enough. Ports 8080 and 8443 add a submenu of ":8080"
    // and ":8443", each entry carrying its port, while the item above carries none.
    if (container.ports.size() >= 2) {
        std::vector<E> ports;
        for (const auto port : container.ports)
            ports.push_back(E::item(QStringLiteral(":%1").arg(port), RowAction::Open, port));
        menu.push_back(E::menu(QCoreApplication::translate("ContainerRowMenu", "Open Port"),
                               std::move(ports)));
    }
    auto copy = E::item(QCoreApplication::translate("ContainerRowMenu", "Copy URL"),
                        RowAction::CopyAddress);
    // More than a label: HoverRow matches key presses against the shortcuts of these entries, so
    // changing it changes the key that works in the row.
    copy.shortcut = QStringLiteral("Ctrl+C");
    menu.push_back(std::move(copy));
    if (facts.networkURL) {
        menu.push_back(E::item(QCoreApplication::translate("ContainerRowMenu", "Copy Network URL"),
                               RowAction::CopyText, std::nullopt, *facts.networkURL));
        menu.push_back(
            E::item(QCoreApplication::translate("ContainerRowMenu", "Open on Your Phone…"),
                    RowAction::ShowOnPhone, std::nullopt, *facts.networkURL));
    }
    menu.push_back(E::item(QCoreApplication::translate("ContainerRowMenu", "Copy Container Name"),
                           RowAction::CopyText, std::nullopt, container.name));
    menu.push_back(E::separator());
    // The loop keeps the returned list alive until it ends, so its entries can be moved out.
    for (auto& entry : HideMenu::entries(container.ports))
        menu.push_back(std::move(entry));
    menu.push_back(E::separator());
    menu.push_back(E::item(QCoreApplication::translate("ContainerRowMenu", "Restart Container"),
                           RowAction::Restart));
    auto stop =
        E::item(QCoreApplication::translate("ContainerRowMenu", "Stop Container"), RowAction::Stop);
    stop.shortcut = QStringLiteral("Del");
    menu.push_back(std::move(stop));
    return menu;
}

} // namespace

ContainerRowContent ContainerRowContent::make(const Container& container, const Facts& facts) {
    ContainerRowContent c;
    c.title = QString::fromStdString(container.title());
    QStringList details;
    if (container.composeProject) details << QString::fromStdString(*container.composeProject);
    details << QString::fromStdString(container.shortImage());
    // Between two states it keeps its place and its ports; the state says why it may not answer.
    if (container.state == "stopping")
        details << QCoreApplication::translate("ContainerRow", "stopping");
    else if (container.state == "restarting")
        details << QCoreApplication::translate("ContainerRow", "restarting");
    else if (container.state == "paused")
        details << QCoreApplication::translate("ContainerRow", "paused");
    if (!container.isCurrent)
        details << QCoreApplication::translate("ContainerRow", "as last listed");
    // An empty image name would leave a stray separator. Project "shop", image "redis" and state
    // "paused" give "shop · redis · paused"; without a project the line starts at the image.
    details.removeAll(QString());
    c.details = details.join(QStringLiteral(" · "));
    c.showsCopy = facts.isHovered && !facts.isBusy;
    c.chips = RowChips::of(container.ports, facts.isHovered, [&container](std::uint16_t port) {
        return QCoreApplication::translate("ContainerRow", "Opens %1")
            .arg(QString::fromStdString(Addresses::local(container, port)));
    });
    // Busy is asked first, so the spinner shows with or without hover and takes the place of the
    // stop button.
    if (facts.isBusy)
        c.stop = StopControl::Spinner;
    else if (facts.isHovered)
        c.stop = StopControl::StopButton;
    c.iconOpacity = facts.isBusy ? 0.4 : 1.0;
    c.textOpacity = facts.isBusy ? 0.5 : 1.0;
    c.tooltip = QString::fromStdString(container.name);
    if (!container.status.empty())
        c.tooltip += QStringLiteral(" — ") + QString::fromStdString(container.status);
    c.menu = menuOf(container, facts);
    // Busy is spoken here, but "paused" and the other engine states reach a screen reader only
    // through the details in the description.
    QStringList spoken{c.title, RowChips::spoken(container.ports),
                       QCoreApplication::translate("ContainerRow", "container")};
    if (facts.isBusy) spoken << QCoreApplication::translate("ContainerRow", "busy");
    // A state of the row, not a passing status: part of its name.
    if (!container.isCurrent)
        spoken << QCoreApplication::translate("ContainerRow", "as last listed");
    c.spoken = spoken.join(QStringLiteral(", "));
    // Details "shop · redis" and status "Up 5 minutes" give "shop · redis · Up 5 minutes"; an
    // empty status drops out with its separator.
    QStringList description{c.details, QString::fromStdString(container.status)};
    description.removeAll(QString());
    c.description = description.join(QStringLiteral(" · "));
    return c;
}

} // namespace tarnwick
