#pragma once

#include "UpdatePresenter.h"

#include <QPointer>
#include <QWidget>

namespace tarnwick {

// The update windows on the desktop: the offer of a new version with its release notes, and
// the one-sentence result of a check the user asked for.
class UpdateWindow final : public UpdatePresenter {
public:
    void showUpdate(const UpdateItem& update, const std::string& currentVersion,
                    std::function<void(Choice)> choose) override;
    void showMessage(const std::string& title, const std::string& text) override;

private:
    QPointer<QWidget> window_;
};

} // namespace tarnwick
