/*
 * Keeps the user's settings in memory and passes changes on to a DefaultsStore. The values are
 * loaded once through StoredPreferences; after that a setter changes the value in memory first and
 * then hands it to the store, whose pending writes are flushed when the application is about to
 * quit. Remote hosts are two settings, an ordered list and the set of those switched off, and
 * activeRemoteHosts combines them.
 */
#include "model/Preferences.h"

#include "tarnwick/remote/SshDestination.h"
#include "tarnwick/settings/StoredPreferences.h"

#include <QCoreApplication>
#include <algorithm>

namespace tarnwick {

namespace {

// Why a name cannot be a remote machine, in the user's language.
std::string refusalText(const SshDestination::Refusal& refusal) {
    using Reason = SshDestination::Reason;
    const auto character = QString::fromStdString(refusal.character);
    QString text;
    // Context and texts are literals in each call because Qt's lupdate collects them from the
    // source. A reason without a case here would give an empty message.
    switch (refusal.reason) {
    case Reason::Empty:
        text = QCoreApplication::translate("Preferences", "the name is empty");
        break;
    case Reason::TooLong:
        text = QCoreApplication::translate("Preferences", "the name is longer than %1 bytes")
                   .arg(SshDestination::maximumLength);
        break;
    case Reason::LeadingDash:
        //: ssh would take such a name for one of its options.
        text = QCoreApplication::translate("Preferences", "the name starts with “-”");
        break;
    case Reason::NotUtf8:
        text = QCoreApplication::translate("Preferences", "the name is not valid UTF-8");
        break;
    case Reason::Whitespace:
        //: %1 is the character's code, "U+0020".
        text = QCoreApplication::translate("Preferences", "the name holds a space (%1)")
                   .arg(character);
        break;
    case Reason::ControlCharacter:
        //: %1 is the character's code, "U+0007".
        text = QCoreApplication::translate("Preferences", "the name holds a control character (%1)")
                   .arg(character);
        break;
    }
    return text.toStdString();
}

} // namespace

// The pointer is copied and not moved: load reads through it in the same call, and the order in
// which arguments are evaluated is not fixed.
Preferences::Preferences(std::shared_ptr<DefaultsStore> defaults, QObject* parent)
    : Preferences(defaults, StoredPreferences::load(*defaults), parent) {}

// Starts from values already loaded and writes none of them back. The application object has to
// exist by now, or the flush at quit is not connected.
Preferences::Preferences(std::shared_ptr<DefaultsStore> defaults, const StoredPreferences& stored,
                         QObject* parent)
    : ObservableObject(parent), defaults_(std::move(defaults)), showCount_(this, stored.showCount),
      showAllApps_(this, stored.showAllApps), hiddenPorts_(this, stored.hiddenPorts),
      hiddenTitles_(this, stored.hiddenTitles), expanded_(this, stored.expanded),
      monochromeIcon_(this, stored.monochromeIcon), remoteHosts_(this, stored.remoteHosts),
      remoteHostsOff_(this, stored.remoteHostsOff), hasSeenWelcome_(stored.hasSeenWelcome) {
    // Writes happen in the background; whatever is still pending reaches the file before the
    // program ends (the shared instance is never destroyed).
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
}

Preferences& Preferences::shared() {
    // Made on the first call, which therefore has to come after the application object is created.
    static Preferences* instance =
        new Preferences(std::make_shared<DefaultsStore>(DefaultsStore::defaultPath()));
    return *instance;
}

void Preferences::setShowCount(bool value) {
    showCount_.set(value);
    defaults_->setBoolean(StoredPreferences::showCountKey, value);
}

void Preferences::setShowAllApps(bool value) {
    showAllApps_.set(value);
    defaults_->setBoolean(StoredPreferences::showAllAppsKey, value);
}

void Preferences::setMonochromeIcon(bool value) {
    monochromeIcon_.set(value);
    defaults_->setBoolean(StoredPreferences::monochromeIconKey, value);
}

// The store is given the whole collection each time: hiding 5173 while 3000 is hidden writes both.
// Hiding a port twice or showing one that is not hidden leaves the collection as it was.
void Preferences::setHidden(std::uint16_t port, bool hidden) {
    auto ports = hiddenPorts_.get();
    if (hidden)
        ports.insert(port);
    else
        ports.erase(port);
    hiddenPorts_.set(ports);
    defaults_->setIntegers(StoredPreferences::hiddenPortsKey,
                           std::vector<std::int64_t>(ports.begin(), ports.end()));
}

void Preferences::setTitleHidden(const std::string& title, bool hidden) {
    // An empty title is never recorded, so servers without a title cannot be hidden this way.
    if (title.empty()) return;
    auto titles = hiddenTitles_.get();
    if (hidden)
        titles.insert(title);
    else
        titles.erase(title);
    hiddenTitles_.set(titles);
    defaults_->setStrings(StoredPreferences::hiddenTitlesKey,
                          std::vector<std::string>(titles.begin(), titles.end()));
}

void Preferences::toggleExpanded(const std::string& id) {
    auto rows = expanded_.get();
    // Erasing tells whether the row was there: 0 means it was collapsed, so it is added and now
    // counts as expanded.
    if (!rows.erase(id)) rows.insert(id);
    expanded_.set(rows);
    defaults_->setStrings(StoredPreferences::expandedRowsKey,
                          std::vector<std::string>(rows.begin(), rows.end()));
}

// Keeps the order of the list: with a, b and c listed and b switched off, the result is a, c.
std::vector<std::string> Preferences::activeRemoteHosts() const {
    std::vector<std::string> hosts;
    for (const auto& host : remoteHosts_.get())
        if (!remoteHostsOff_->contains(host)) hosts.push_back(host);
    return hosts;
}

// Returns nothing on success and otherwise the reason, translated for the user, with no setting
// changed. The name is checked before the search for a duplicate, and a new host goes to the end
// of the list.
std::optional<std::string> Preferences::addRemoteHost(const std::string& host) {
    if (const auto refusal = SshDestination::refusal(host)) return refusalText(*refusal);
    auto hosts = remoteHosts_.get();
    if (std::find(hosts.begin(), hosts.end(), host) != hosts.end())
        return QCoreApplication::translate("Preferences", "It is listed already.").toStdString();
    hosts.push_back(host);
    remoteHosts_.set(hosts);
    defaults_->setStrings(StoredPreferences::remoteHostsKey, hosts);
    return std::nullopt;
}

void Preferences::removeRemoteHost(const std::string& host) {
    auto hosts = remoteHosts_.get();
    // A host that is not listed changes nothing and writes nothing.
    if (std::erase(hosts, host) == 0) return;
    auto off = remoteHostsOff_.get();
    // Were its switch left behind, the same name added again later would come back switched off.
    off.erase(host);
    // The switch goes first: no moment where a removed host's switch names a host not listed.
    writeRemoteHostsOff(std::move(off));
    remoteHosts_.set(hosts);
    defaults_->setStrings(StoredPreferences::remoteHostsKey, hosts);
}

void Preferences::setRemoteHostOn(const std::string& host, bool on) {
    const auto& hosts = remoteHosts_.get();
    // Only listed hosts get a switch, so the set of those switched off does not gather unknown
    // names.
    if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) return;
    auto off = remoteHostsOff_.get();
    if (on)
        off.erase(host);
    else
        off.insert(host);
    writeRemoteHostsOff(std::move(off));
}

// Removing a host and switching one both come through here, which keeps the value in memory and
// the stored one alike.
void Preferences::writeRemoteHostsOff(std::set<std::string> off) {
    remoteHostsOff_.set(off);
    defaults_->setStrings(StoredPreferences::remoteHostsOffKey,
                          std::vector<std::string>(off.begin(), off.end()));
}

// A plain flag and not an observable value; nothing here sets it back to false.
void Preferences::markWelcomeSeen() {
    hasSeenWelcome_ = true;
    defaults_->setBoolean(StoredPreferences::hasSeenWelcomeKey, true);
}

} // namespace tarnwick
