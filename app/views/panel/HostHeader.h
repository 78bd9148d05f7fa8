#pragma once

#include "tarnwick/remote/RemoteListing.h"

#include <QWidget>

class QLabel;

namespace tarnwick {

// The head of a remote machine's section in the panel: the host's name as the user gave it and,
// when its list is not current, why ("Unreachable", "Not current", the install hint), with the
// reason ssh gave as its tooltip. Screen readers hear it as one heading.
class HostHeader final : public QWidget {
    Q_OBJECT
public:
    explicit HostHeader(const RemoteListing& listing, QWidget* parent = nullptr);

    void setListing(const RemoteListing& listing);
    // The state beside the name; empty while the list is current.
    static QString stateText(const RemoteListing& listing);

    QLabel* name() const { return name_; }
    QLabel* state() const { return state_; }

private:
    QLabel* name_;
    QLabel* state_;
};

} // namespace tarnwick
