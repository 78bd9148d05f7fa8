#pragma once

#include "update/UpdateItem.h"

#include <functional>
#include <string>

namespace tarnwick {

// The update windows: one that offers an update, one that tells the result of a check.
class UpdatePresenter {
public:
    enum class Choice { Install, RemindLater, Skip };

    virtual ~UpdatePresenter() = default;
    // Shows the update; choose is called once with the user's answer.
    virtual void showUpdate(const UpdateItem& update, const std::string& currentVersion,
                            std::function<void(Choice)> choose) = 0;
    // One title and one sentence: up to date, or why a check the user asked for failed.
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
    // The new version is in place of the running one: asks whether to relaunch now; answer is
    // called once, true for yes. A presenter that cannot ask declines.
    virtual void offerRelaunch(const std::string& version, std::function<void(bool)> answer) {
        (void)version;
        answer(false);
    }
};

} // namespace tarnwick
