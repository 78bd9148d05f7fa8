#include "views/panel/HostHeader.h"

#include "views/kit/Fonts.h"
#include "views/kit/Tint.h"
#include "views/panel/AccessibleRoles.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick {

HostHeader::HostHeader(const RemoteListing& listing, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // The apps' header's margins: the sections read as one list.
    layout->setContentsMargins(8, 8, 8, 2);
    layout->setSpacing(1);
    name_ = new QLabel(this);
    name_->setFont(Fonts::sized(10.5, QFont::DemiBold));
    name_->setTextFormat(Qt::PlainText);
    state_ = new QLabel(this);
    state_->setFont(Fonts::sized(10.5));
    state_->setTextFormat(Qt::PlainText);
    state_->setWordWrap(true);
    for (auto* label : {name_, state_}) {
        auto palette = label->palette();
        palette.setColor(QPalette::WindowText, Tint::secondary(palette));
        label->setPalette(palette);
        layout->addWidget(label);
    }
    setProperty(AccessibleRoles::property, QVariant::fromValue(QAccessible::Heading));
    setListing(listing);
}

QString HostHeader::stateText(const RemoteListing& listing) {
    switch (listing.state) {
    case RemoteListing::State::Current:
        if (!listing.listedAt) return tr("Connecting…");
        if (listing.servers.empty()) return tr("No servers");
        return {};
    case RemoteListing::State::Unreachable:
        //: A remote machine that ssh could not reach; its servers are the last ones listed.
        return listing.servers.empty() ? tr("Unreachable") : tr("Unreachable · as last listed");
    case RemoteListing::State::NoTarnwick:
        //: The install hint for a remote machine without the tarnwick command.
        return tr("Tarnwick is not installed there. Install it on %1 to list its servers.")
            .arg(QString::fromStdString(listing.host));
    case RemoteListing::State::BadReply:
        return tr("Not current");
    }
    return {};
}

void HostHeader::setListing(const RemoteListing& listing) {
    const auto host = QString::fromStdString(listing.host);
    const auto state = stateText(listing);
    name_->setText(host);
    state_->setText(state);
    state_->setVisible(!state.isEmpty());
    setToolTip(listing.problem.empty() ? QString() : QString::fromStdString(listing.problem));
    // Its name stays while its list is current, whatever the list holds.
    //: How a screen reader names a remote machine's section: its name, then its state.
    const auto spoken = tr("%1, %2").arg(host, state);
    setAccessibleName(state.isEmpty() || listing.isCurrent() ? host : spoken);
    setAccessibleDescription(state);
}

} // namespace tarnwick
