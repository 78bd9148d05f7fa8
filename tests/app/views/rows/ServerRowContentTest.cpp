/*
 * Builds row content from made-up server records and compares it with expected text, without
 * drawing a row. A server and a row state go into ServerRowContent::make, and the tests read
 * notice, details, chips, menu and spoken text from the value it returns. The row state is given
 * by position: expanded, hovered, stopping, stubborn, network address, present time. Two helpers
 * flatten menus and chips into strings, so one comparison covers order and nesting as well as
 * wording. The last test installs translators and takes them off again, because the other tests
 * expect the untranslated texts.
 */
#include "views/rows/ServerRowContent.h"

#include "support/TestRecords.h"
#include "views/rows/HideMenu.h"

#include <QCoreApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

using namespace tarnwick;

namespace {

// A fixed present, so uptimes do not depend on the clock. Start dates below are counted back from
// the same number: 300 seconds earlier must read as "5m".
const auto now = timestampFromSeconds(1'800'000'000);

// The titles of a menu, "-" for a separator and "Title>[...]" for a submenu.
QStringList titles(const std::vector<RowMenuEntry>& menu) {
    QStringList out;
    // Each entry gives exactly one element, with a submenu folded into its parent's text.
    // Positions in the result therefore match positions in the menu, which is what lets a test
    // index the menu by counting through an expected list.
    for (const auto& e : menu) {
        if (e.isSeparator())
            out << "-";
        else if (!e.submenu.empty())
            out << e.title + ">[" + titles(e.submenu).join(",") + "]";
        else
            out << e.title;
    }
    return out;
}

// Writes the chips as one string, with "*" before the main port and "+n" for the ports left out.
// Five ports with three chips drawn read "*3000 3001 3002 +2".
QString chipText(const RowChips& chips) {
    QStringList parts;
    for (const auto& c : chips.chips)
        parts << QString(c.isMain ? "*%1" : "%1").arg(c.port);
    // A zero overflow adds nothing, so a single port reads "*5432" and an empty list of chips
    // gives an empty string.
    if (chips.overflow) parts << QString("+%1").arg(chips.overflow);
    return parts.join(" ");
}

} // namespace

// Qt Test runs the private slots one after another on the same object. The class has no fields, so
// each slot builds its own records and none depends on an earlier one.
class ServerRowContentTest final : public QObject {
    Q_OBJECT

private slots:
    // At rest up to three chips are drawn; under the pointer just the main one stays and the rest
    // are counted. With five ports that is 3 + 2 at rest and 1 + 4 hovered. A lone port looks the
    // same in both states.
    void chipsAndOverflow() {
        const std::tuple<std::vector<std::uint16_t>, bool, QString> cases[] = {
            {{3000, 3001, 3002, 3003, 3004}, false, "*3000 3001 3002 +2"},
            {{3000, 3001, 3002, 3003, 3004}, true, "*3000 +4"},
            {{3000, 3001, 3002}, false, "*3000 3001 3002"},
            {{3000, 3001, 3002}, true, "*3000 +2"},
            {{5432}, false, "*5432"},
            {{5432}, true, "*5432"},
            {{}, true, ""},
        };
        // The callback returns an empty string for each port, and chipText does not look at what
        // becomes of it. A failed QCOMPARE leaves the slot, so the cases after it are not run.
        for (const auto& [ports, hovered, expected] : cases)
            QCOMPARE(
                chipText(RowChips::of(ports, hovered, [](std::uint16_t) { return QString(); })),
                expected);
    }

    // Walks one row through its states. details() joins the parts that are present with " · ", in
    // the order notice, command, uptime, network; a part without a value leaves no stray separator
    // behind.
    void detailsLineCases() {
        auto engine = testServer(10, {2375, 8080});
        // The notice counts containers, not ports: two containers give "2 containers", although
        // 8081 is missing from the engine's own list.
        engine.containers = {testContainer("a", {8080}), testContainer("b", {8081})};
        engine.startDate = timestampFromSeconds(1'800'000'000 - 300);
        auto c = ServerRowContent::make(engine, {false, false, false, false, {}, now});
        QCOMPARE(c.notice, QString("2 containers"));
        QCOMPARE(c.uptime, QString("5m"));
        QVERIFY(!c.command && !c.showsNetworkSymbol);
        QCOMPARE(c.details(), QString("2 containers · 5m"));
        QCOMPARE(c.tooltip, QString("Show or hide its containers"));
        // An engine keeps its count while stopping.
        QCOMPARE(ServerRowContent::make(engine, {false, false, true, false, {}, now}).notice,
                 QString("2 containers"));

        auto web = testServer(11, {5173});
        web.command = "npm run dev";
        // 7200 seconds before the fixed present, which reads as "2h".
        web.startDate = timestampFromSeconds(1'800'000'000 - 7200);
        web.isReachableFromNetwork = true;
        c = ServerRowContent::make(web, {false, false, false, false, {}, now});
        QCOMPARE(c.command, QString("npm run dev"));
        QCOMPARE(c.uptime, QString("2h"));
        QVERIFY(c.showsNetworkSymbol && !c.notice); // reachable, though no address is known
        QCOMPARE(c.tooltip, QString("http://localhost:5173"));
        // What a screen reader says stays put as the minutes pass; the uptime is in the
        // description.
        const auto later = ServerRowContent::make(
            web, {false, false, false, false, {}, timestampFromSeconds(1'800'000'000 + 3600)});
        // The later content is made 3600 seconds on, so its uptime is 10800 seconds, or "3h". The
        // spoken text must still be equal, which fails as soon as the uptime gets into it.
        QCOMPARE(c.spoken, later.spoken);
        QCOMPARE(c.spoken, QString("s11, port 5173, server, reachable from the network"));
        QCOMPARE(later.details(), QString("npm run dev · 3h · reachable from the network"));

        // While stopping, the notice takes the place of command, uptime and network symbol, even
        // with the pointer on the row. Icon and text are dimmed by different amounts.
        c = ServerRowContent::make(web, {false, true, true, false, {}, now});
        QCOMPARE(c.notice, QString("Stopping…"));
        QVERIFY(!c.command && !c.uptime && !c.isWarning && !c.showsNetworkSymbol);
        QCOMPARE(c.iconOpacity, 0.4);
        QCOMPARE(c.textOpacity, 0.5);

        // A server that outlived its stop gets a warning, and its text goes back to full opacity
        // because the row wants attention again.
        c = ServerRowContent::make(web, {false, false, false, true, {}, now});
        QCOMPARE(c.notice, QString("Still running"));
        QVERIFY(c.isWarning);
        QCOMPARE(c.textOpacity, 1.0);

        auto bare = testServer(12, {9000}); // no command, no start date
        // The network part has to stand alone here: with nothing before it, details() must not
        // begin with a separator.
        bare.isReachableFromNetwork = true;
        c = ServerRowContent::make(bare, {false, false, false, false, {}, now});
        QVERIFY(!c.notice && !c.command && !c.uptime);
        QVERIFY(c.showsNetworkSymbol);
        QCOMPARE(c.details(), QString("reachable from the network"));

        // A server whose process hides its descriptors says how it was found.
        auto hidden = web;
        // The remark about the process leads the line but pushes nothing out: command, uptime and
        // network still follow it.
        hidden.isHolderInferred = true;
        c = ServerRowContent::make(hidden, {false, false, false, false, {}, now});
        QCOMPARE(c.details(), QString("Process not readable · npm run dev · 2h · reachable from "
                                      "the network"));
        QVERIFY(c.spoken.contains("process not readable"));
        // With no process ID the notice changes, and the stop control is gone even though the row
        // is hovered, the state in which an ordinary server offers its stop button.
        hidden.pid = 0;
        c = ServerRowContent::make(hidden, {false, true, false, false, {}, now});
        QCOMPARE(c.notice, QString("No readable process"));
        QCOMPARE(c.stop, StopControl::None); // nothing to signal
    }

    void trailingControlsThroughAStop() {
        const auto web = testServer(10, {3000, 3001, 3002, 3003, 3004});
        // An app rather than a plain server: hovering brings its copy button but no stop control.
        const auto app = testServer(11, {7000}, ServerKind::app("Editor", "/x.desktop", false));
        struct Case {
            Server server;
            bool hovered, stopping, stubborn;
            bool copy;
            StopControl stop;
            QString chips;
        };
        // Copy needs the pointer and no stop under way or left unfinished. The spinner and the
        // force stop show with or without the pointer, so a stop stays visible after it leaves.
        // The chips follow the pointer alone, whatever the stop is doing.
        const Case cases[] = {
            {web, false, false, false, false, StopControl::None, "*3000 3001 3002 +2"},
            {web, true, false, false, true, StopControl::StopButton, "*3000 +4"},
            {web, true, true, false, false, StopControl::Spinner, "*3000 +4"},
            {web, false, true, false, false, StopControl::Spinner, "*3000 3001 3002 +2"},
            {web, false, false, true, false, StopControl::ForceStop, "*3000 3001 3002 +2"},
            {web, true, false, true, false, StopControl::ForceStop, "*3000 +4"},
            {app, true, false, false, true, StopControl::None, "*7000"},
        };
        for (const auto& k : cases) {
            const auto c = ServerRowContent::make(
                k.server, {false, k.hovered, k.stopping, k.stubborn, std::nullopt, now});
            QCOMPARE(c.showsCopy, k.copy);
            QCOMPARE(c.stop, k.stop);
            QCOMPARE(chipText(c.chips), k.chips);
        }
    }

    void engineUsesOnlyItsOwnPorts() {
        // Both ports belong to the containers below, so the engine has none left for itself: no
        // chips, and nothing to copy although the row is hovered.
        auto engine = testServer(10, {8080, 8081});
        engine.containers = {testContainer("a", {8080}), testContainer("b", {8081})};
        const auto c = ServerRowContent::make(engine, {true, true, false, false, {}, now});
        QVERIFY(c.chips.chips.empty());
        QVERIFY(!c.showsCopy); // nothing of its own to copy
        // No port of its own to hide; the engine itself may still be hidden by its title.
        QCOMPARE(titles(c.menu).filter(QRegularExpression("^Hide (:|Port)")), QStringList{});
        QCOMPARE(titles(c.menu).first(), QString("Hide Containers"));
        QVERIFY(titles(c.menu).contains("Hide “s10” Everywhere"));
        // Read aloud, it holds every port, its containers' ones too.
        QVERIFY2(c.spoken.startsWith("s10, ports 8080 and 8081, container engine"),
                 qPrintable(c.spoken));

        // An engine that did not answer: its containers as last listed, and said so.
        for (auto& container : engine.containers)
            container.isCurrent = false;
        // The containers are still counted when none of them is current; the notice and the spoken
        // text say that the list is an old one.
        const auto stale = ServerRowContent::make(engine, {false, false, false, false, {}, now});
        QCOMPARE(stale.notice, QString("2 containers · as last listed"));
        QVERIFY(stale.spoken.contains("the engine did not answer"));
    }

    // Compares whole menus, so a missing, extra or misplaced item fails. The kind of server
    // decides between URL and address and whether Stop is offered; the number of ports decides
    // between a single item and a submenu.
    void menusItemForItem() {
        const std::string lan = "http://192.168.1.24:5173";
        auto web = testServer(20, {5173, 5174});
        web.projectPath = "/home/u/shop";
        web.isReachableFromNetwork = true;
        // A database has nothing for a browser: the items to open it are missing, and the copy
        // items say "Address" instead of "URL".
        auto db = testServer(21, {5432}, ServerKind::database());
        auto app = testServer(22, {7000}, ServerKind::app("Sync", "/usr/share/x.desktop", false));
        // The title replaces the "s22" a test record would otherwise show, so the hide item reads
        // "Hide “Sync” Everywhere".
        app.title = "Sync";
        app.projectPath = "/usr/share/x.desktop";
        auto system = testServer(23, {631}, ServerKind::system());
        // 8080 belongs to the container. It can still be opened from the engine's menu, but the
        // hide item names just 2375, the engine's own port.
        auto engine = testServer(24, {2375, 8080});
        engine.containers = {testContainer("a", {8080})};

        struct Case {
            Server server;
            bool expanded;
            std::optional<std::string> network;
            QStringList expected;
        };
        const Case cases[] = {
            {web,
             false,
             lan,
             {"Open in Browser", "Open Port>[:5173,:5174]", "Copy URL", "Copy Network URL",
              "Open on Your Phone…", "Show in Files", "Copy Process ID (20)", "-",
              "Hide Port>[:5173,:5174]", "Hide “s20” Everywhere", "-", "Stop", "Force Stop"}},
            {web,
             false,
             std::nullopt,
             {"Open in Browser", "Open Port>[:5173,:5174]", "Copy URL", "Show in Files",
              "Copy Process ID (20)", "-", "Hide Port>[:5173,:5174]", "Hide “s20” Everywhere", "-",
              "Stop", "Force Stop"}},
            {db,
             false,
             "192.168.1.24:5432",
             {"Copy Address", "Copy Network Address", "Copy Process ID (21)", "-", "Hide :5432",
              "Hide “s21” Everywhere", "-", "Stop", "Force Stop"}},
            {app,
             false,
             std::nullopt,
             {"Open in Browser", "Copy URL", "Show in Files", "Copy Process ID (22)", "-",
              "Hide :7000", "Hide “Sync” Everywhere"}},
            {system,
             false,
             std::nullopt,
             {"Open in Browser", "Copy URL", "Copy Process ID (23)", "-", "Hide :631",
              "Hide “s23” Everywhere"}},
            {engine,
             true,
             std::nullopt,
             {"Hide Containers", "-", "Open in Browser", "Open Port>[:2375,:8080]", "Copy URL",
              "Copy Process ID (24)", "-", "Hide :2375", "Hide “s24” Everywhere", "-", "Stop",
              "Force Stop"}},
        };
        for (const auto& k : cases) {
            const auto menu =
                ServerRowContent::make(k.server, {k.expanded, false, false, false, k.network, now})
                    .menu;
            QCOMPARE(titles(menu), k.expected);
        }

        // What the items carry: the network URL and the pid as text, ports for the submenus.
        const auto menu = ServerRowContent::make(web, {false, false, false, false, lan, now}).menu;
        // Indices follow the first expected list, separators included: 3 is "Copy Network URL", 6
        // the process ID, 7 a separator, 8 "Hide Port". An item added to the menu shifts those
        // after it.
        QCOMPARE(menu[3].action, std::optional(RowAction::CopyText));
        QCOMPARE(menu[3].text, lan);
        QCOMPARE(menu[4].action, std::optional(RowAction::ShowOnPhone));
        QCOMPARE(menu[6].text, std::string("20"));
        QCOMPARE(menu[1].submenu[1].port, std::optional<std::uint16_t>(5174));
        QCOMPARE(menu[8].submenu[0].action, std::optional(RowAction::Hide));
        QCOMPARE(menu[9].action, std::optional(RowAction::HideTitle));
        QCOMPARE(menu[9].text, std::string("s20"));
    }

    void hideMenuByPortCount() {
        // Without ports there is no hide item at all, which is how an engine whose ports all
        // belong to containers ends up without one.
        QVERIFY(HideMenu::entries({}).empty());
        const auto one = HideMenu::entries({3000});
        QCOMPARE(titles(one), QStringList{"Hide :3000"});
        QCOMPARE(one[0].port, std::optional<std::uint16_t>(3000));
        QCOMPARE(titles(HideMenu::entries({3000, 3001, 9229})),
                 QStringList{"Hide Port>[:3000,:3001,:9229]"});
    }

    void anAmpersandInATitleIsShownAsOne() {
        // A menu reads "&" as the next letter's key: "R&D" would show as "RD" with Alt+D.
        auto server = testServer(30, {3000});
        server.title = "R&D";
        const auto c = ServerRowContent::make(server, {false, false, false, false, {}, now});
        QMenu menu;
        // The handler does nothing because no action is triggered; the test reads the texts that
        // fillMenu gave the actions.
        fillMenu<RowAction>(menu, c.menu, [](const RowMenuEntry&) {});
        const auto actions = menu.actions();
        const auto hide = std::find_if(actions.begin(), actions.end(),
                                       [](QAction* a) { return a->text().contains("Everywhere"); });
        QVERIFY(hide != actions.end());
        // An empty mnemonic shows that the "&" was doubled for the menu. The next line undoes the
        // doubling, and the loop checks that the entry itself carries the plain title, which is
        // what gets hidden.
        QVERIFY(QKeySequence::mnemonic((*hide)->text()).isEmpty());
        QCOMPARE((*hide)->text().replace("&&", "&"), QString("Hide “R&D” Everywhere"));
        for (const auto& entry : c.menu)
            if (entry.action == RowAction::HideTitle) QCOMPARE(entry.text, std::string("R&D"));
    }

    // The texts in the catalogues the app loads: the English plural forms, and German with the
    // core's uptime and counted texts translated through their tables.
    void inTheCataloguesLanguages() {
        auto engine = testServer(10, {2375, 8080});
        engine.containers = {testContainer("a", {8080})};
        engine.startDate = timestampFromSeconds(1'800'000'000 - 3 * 3600);
        // Captures the engine by reference and builds anew at each call, so the same call gives
        // the texts of the translator installed at that moment and sees later changes to the
        // engine.
        const auto make = [&] {
            return ServerRowContent::make(engine, {false, false, false, false, {}, now});
        };
        QTranslator english, german;
        QVERIFY(english.load(QStringLiteral(TARNWICK_CATALOGUES "/tarnwick_en.qm")));
        QVERIFY(german.load(QStringLiteral(TARNWICK_CATALOGUES "/tarnwick_de.qm")));
        QCoreApplication::installTranslator(&english);
        QCOMPARE(make().details(), QString("1 container · 3h"));
        QVERIFY(make().spoken.contains("container engine, 1 container"));
        // Qt asks the translator installed last first, so German wins while English is still
        // installed beneath it.
        QCoreApplication::installTranslator(&german);
        const auto c = make();
        QCOMPARE(c.details(), QString("1 Container · 3 Std."));
        QVERIFY2(c.spoken.contains("Ports 2375 und 8080, Container-Engine, 1 Container"),
                 qPrintable(c.spoken));
        QCOMPARE(titles(HideMenu::entries({3000})), QStringList{":3000 &ausblenden"});
        engine.containers.clear();
        engine.startDate = timestampFromSeconds(1'800'000'000 - 10);
        QCOMPARE(make().uptime, QString("gerade eben"));
        // Taken off so that texts made after this test are the untranslated ones again.
        QCoreApplication::removeTranslator(&german);
        QCoreApplication::removeTranslator(&english);
    }
};

QTEST_MAIN(ServerRowContentTest)
#include "ServerRowContentTest.moc"
