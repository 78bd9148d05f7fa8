// Pictures of the remote machines' parts: the panel with a section per host in each state
// (current with a forward, unreachable with its last list, without tarnwick) and the settings'
// "Remote Machines" section. `remote-gallery OUT-DIR [dark]`; QT_SCALE_FACTOR=2 for 2x. Nothing
// here reaches ssh: the store's services are the tests' fakes. Not a test: for looking at them.
#include "app/support/FakeStoreServices.h"
#include "model/PortStore.h"
#include "model/Preferences.h"
#include "support/TemporaryDirectory.h"
#include "support/TestRecords.h"
#include "update/Updater.h"
#include "views/panel/PanelView.h"
#include "views/windows/SettingsView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

using namespace tarnwick;

namespace {

// setColor without a group sets the active, inactive and disabled colours alike, so disabled
// controls get the same colours as enabled ones in the dark pictures.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2a, 0x2e, 0x32));
    p.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    p.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
    p.setColor(QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
    p.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
    p.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    p.setColor(QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    p.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    p.setColor(QPalette::PlaceholderText, QColor(0xa1, 0xa9, 0xb1));
    return p;
}

// The start time counts back from the fakes' nowSeconds, not from the machine's clock: an age of
// 26 hours puts it 93,600 seconds before that.
Server server(pid_t pid, std::uint16_t port, const char* title, const char* command,
              std::chrono::hours age) {
    auto s = testServer(pid, {port});
    s.title = title;
    s.command = command;
    s.startDate = timestampFromSeconds(FakeStoreServices::nowSeconds) - age;
    return s;
}

// Neither call opens a dialog that could end up over the pictures, and the choice callback is
// dropped without being called.
struct SilentPresenter final : UpdatePresenter {
    void showUpdate(const UpdateItem&, const std::string&, std::function<void(Choice)>) override {}
    void showMessage(const std::string&, const std::string&) override {}
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Counted after QApplication has taken the Qt options it knows out of argc and argv.
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool dark = argc > 2 && QString::fromLocal8Bit(argv[2]) == "dark";
    // Set before the first widget is made, so that none starts out in the light colours.
    if (dark) QApplication::setPalette(darkPalette());
    const QString suffix = (dark ? QStringLiteral("-dark") : QStringLiteral("-light")) +
                           QStringLiteral("@%1x").arg(app.devicePixelRatio());

    TemporaryDirectory directory("tarnwick-remote-gallery");
    Preferences prefs(std::make_shared<DefaultsStore>(directory.path() + "/defaults.json"));
    FakeStoreServices fakes;
    fakes.list = {server(101, 5173, "shop", "npm run dev", std::chrono::hours(2))};
    // Kept in a variable because the forward opened below needs the same record that devbox lists.
    const auto api = server(2001, 3000, "api", "rails server", std::chrono::hours(5));
    fakes.setHost("devbox", std::vector<Server>{api, server(2002, 8888, "notebooks", "jupyter lab",
                                                            std::chrono::hours(26))});
    fakes.setHost("vm.example.org",
                  std::vector<Server>{
                      server(3001, 8080, "grafana", "grafana-server", std::chrono::hours(72))});
    auto services = fakes.services();
    // The capture copies the fakes' own function before the assignment replaces it; calling
    // services.remote.list from inside would recurse without end. This has to happen before the
    // store is given the services.
    services.remote.list = [list = services.remote.list](const std::string& host,
                                                         const RemoteListing& previous) {
        if (host != "old-box") return list(host, previous);
        return RemoteListing{host,
                             {},
                             RemoteListing::State::NoTarnwick,
                             "tarnwick: command not found",
                             std::nullopt};
    };
    for (const auto* host : {"devbox", "vm.example.org", "old-box", "me@build.example"})
        prefs.addRemoteHost(host);
    // Stays in the preferences but switched off, so the panel has no section for it.
    prefs.setRemoteHostOn("me@build.example", false);
    PortStore store(prefs, std::nullopt, services);
    PanelView panel(
        store, prefs, [] {}, [] {});
    store.setPanelOpen(true);
    SilentPresenter presenter;
    Updater updater(UpdateConfiguration{}, &presenter, UpdateHooks{}, [] {});
    // Nothing here owns the window but this pointer. It is built on prefs and updater, so it is
    // deleted in the last timer, before they go out of scope.
    auto* window = SettingsView::window(prefs, updater);
    auto& settings = *window->findChild<SettingsView*>();

    // vm.example.org answered once, then not; devbox's api is forwarded.
    QTimer::singleShot(500, [&] {
        // No list means the host stops answering. The store asks again at refreshRemote, so this
        // must come first, and after the first half second in which the host's list was fetched.
        fakes.setHost("vm.example.org", std::nullopt);
        store.open(RemoteServer{"devbox", api});
        store.refreshRemote();
    });
    QTimer::singleShot(1000, [&] {
        panel.show();
        window->show();
        // A name with a leading dash, which ssh would read as an option, so the picture shows how
        // the section answers one.
        settings.remoteField()->setText("-oProxyCommand=sh");
        settings.remoteAddButton()->click();
    });
    QTimer::singleShot(1600, [&] {
        // Taken 600 ms after showing, which leaves time for rows to grow in. The output directory
        // must exist already, as save does not create it.
        panel.grab().save(out + "/panel" + suffix + ".png");
        settings.grab().save(out + "/settings" + suffix + ".png");
        delete window;
        app.quit();
    });
    // The timers fire only inside this loop, and main's locals, which they hold by reference, live
    // until it returns.
    return app.exec();
}
