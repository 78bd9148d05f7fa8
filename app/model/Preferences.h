#pragma once

#include "model/ObservableObject.h"
#include "model/Observed.h"
#include "tarnwick/settings/DefaultsStore.h"
#include "tarnwick/settings/StoredPreferences.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {

// The application's settings: loaded once, written back in the background on every change, flushed
// when the application quits. Main thread only.
class Preferences final : public ObservableObject {
    Q_OBJECT
public:
    explicit Preferences(std::shared_ptr<DefaultsStore> defaults, QObject* parent = nullptr);

    // The one instance of the running program, on the user's defaults file.
    static Preferences& shared();

    // Waits until every change so far is in the file; false when it could not be written.
    bool flush() { return defaults_->flush(); }

    const Observed<bool>& showCount() const { return showCount_; }
    const Observed<bool>& showAllApps() const { return showAllApps_; }
    const Observed<std::set<std::uint16_t>>& hiddenPorts() const { return hiddenPorts_; }
    // Rows hidden by their title, whatever their ports.
    const Observed<std::set<std::string>>& hiddenTitles() const { return hiddenTitles_; }
    const Observed<std::set<std::string>>& expanded() const { return expanded_; }
    // The tray icon in one colour, without its badge's colours.
    const Observed<bool>& monochromeIcon() const { return monochromeIcon_; }

    // SSH destinations whose servers the panel lists, in the order they were added.
    const Observed<std::vector<std::string>>& remoteHosts() const { return remoteHosts_; }
    // Those of remoteHosts switched off: kept, not asked.
    const Observed<std::set<std::string>>& remoteHostsOff() const { return remoteHostsOff_; }
    // The switched-on hosts, in their order.
    std::vector<std::string> activeRemoteHosts() const;

    void setShowCount(bool value);
    void setShowAllApps(bool value);
    void setMonochromeIcon(bool value);
    // Hides a port, or shows it again; writes the whole set, ascending, on every call.
    void setHidden(std::uint16_t port, bool hidden);
    // Hides every row with this exact title, or shows them again; an empty title is ignored.
    // Writes the whole set on every call.
    void setTitleHidden(const std::string& title, bool hidden);
    // Flips whether the row keyed id is expanded; writes the set on every call.
    void toggleExpanded(const std::string& id);

    // Adds a destination at the end, switched on. Why it cannot be one, when it cannot
    // (SshDestination::problem, or already listed); nothing is stored then.
    std::optional<std::string> addRemoteHost(const std::string& host);
    // Removes a host and its switch; both keys are written again.
    void removeRemoteHost(const std::string& host);
    // Switches a listed host on or off; an unknown host is ignored.
    void setRemoteHostOn(const std::string& host, bool on);

    // Whether the welcome window was shown on an earlier start, as read at load.
    bool hasSeenWelcome() const { return hasSeenWelcome_; }
    void markWelcomeSeen();

private:
    void writeRemoteHostsOff(std::set<std::string> off);

    Preferences(std::shared_ptr<DefaultsStore> defaults, const StoredPreferences& stored,
                QObject* parent);

    std::shared_ptr<DefaultsStore> defaults_;
    Observed<bool> showCount_;
    Observed<bool> showAllApps_;
    Observed<std::set<std::uint16_t>> hiddenPorts_;
    Observed<std::set<std::string>> hiddenTitles_;
    Observed<std::set<std::string>> expanded_;
    Observed<bool> monochromeIcon_;
    Observed<std::vector<std::string>> remoteHosts_;
    Observed<std::set<std::string>> remoteHostsOff_;
    bool hasSeenWelcome_;
};

} // namespace tarnwick
