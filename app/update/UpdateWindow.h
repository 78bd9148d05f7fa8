#pragma once

#include "update/UpdatePresenter.h"

#include <QPointer>
#include <QWidget>

namespace tarnwick {

// The update windows on the desktop: the offer of a new version with its release notes, the
// one-sentence result of a check the user asked for, and the offer to relaunch once installed.
class UpdateWindow final : public UpdatePresenter {
public:
    void showUpdate(const UpdateItem& update, const std::string& currentVersion,
                    std::function<void(Choice)> choose) override;
    void showMessage(const std::string& title, const std::string& text) override;
    void offerRelaunch(const std::string& version, std::function<void(bool)> answer) override;

private:
    QPointer<QWidget> window_;
};

} // namespace tarnwick
