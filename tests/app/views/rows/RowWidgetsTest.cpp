/*
 * Drives the row widgets as a user would, with hover, clicks, keys and menus, and checks both what
 * they draw and what reaches the services. The fakes record what was opened, copied and stopped,
 * so a test follows an action from the widget through the store to that record. Tests of a single
 * row build the widget directly over a store. Tests of a state that the store changes go through a
 * PanelView, which passes the change on to its rows. A state that arrives through the event loop
 * is waited for with the QTRY macros, while direct effects are compared at once.
 */
#include "app/support/FakeStoreServices.h"
#include "model/PortStore.h"
#include "support/TemporaryDirectory.h"
#include "support/TestRecords.h"
#include "views/kit/Brand.h"
#include "views/kit/SymbolButton.h"
#include "views/kit/Symbols.h"
#include "views/panel/PanelView.h"
#include "views/rows/ContainerRow.h"
#include "views/rows/DetailsLine.h"
#include "views/rows/PortChip.h"
#include "views/rows/RowTrailing.h"
#include "views/rows/ServerIcon.h"
#include "views/rows/ServerRow.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QThreadPool>

using namespace tarnwick;

namespace {

void hover(QWidget* widget, bool in) {
    // sendEvent delivers before it returns, so the event can live on the stack and the row's state
    // can be checked on the next line. The real pointer does not move.
    if (in) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

// How far two colours are apart, channel by channel.
int distance(QColor a, QColor b) {
    // The sum runs from 0 for equal colours to 765 for black against white. Alpha is left out:
    // (200, 10, 10) and (198, 12, 10) are 2 + 2 + 0 = 4 apart.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// Rows whose callbacks the test does not look at.
RowCallbacks ignored() {
    return {[] {}, [](const std::string&) {}, [](std::uint16_t) {}, [](const std::string&) {}};
}

} // namespace

class RowWidgetsTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> directory;
    // Keeps its file inside directory, and is declared after it so that it is destroyed first.
    std::unique_ptr<Preferences> prefs;
    FakeStoreServices fakes;

    // Shows the panel over a store, with the pointer on one of its rows: the panel draws its
    // rows again as the store changes.
    static void pointAt(PanelView& panel, QWidget* row) {
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Moves the real pointer, unlike hover() above, so the enter event comes through the
        // window system and has to be waited for.
        QCursor::setPos(row->mapToGlobal(QPoint(5, 5)));
        QTRY_VERIFY(static_cast<HoverRow*>(row)->isHovered());
    }

    std::unique_ptr<PortStore> store(std::vector<Server> servers) {
        // The store is given prefs by reference, so init must have run and the store must be gone
        // before cleanup. Each test holds it in a local declared before its rows or panel, which
        // are therefore destroyed first.
        return std::make_unique<PortStore>(*prefs, std::move(servers), fakes.services());
    }

private slots:
    void init() {
        directory = std::make_unique<TemporaryDirectory>("tarnwick-rows");
        prefs = std::make_unique<Preferences>(
            std::make_shared<DefaultsStore>(directory->path() + "/defaults.json"));
        fakes.reset();
    }
    void cleanup() {
        // The order matters: an engine call held through holdEngine has to be let go first, or
        // waiting for the thread pool would not end. Only when no worker runs are the preferences
        // and their directory taken away.
        fakes.release();
        QThreadPool::globalInstance()->waitForDone();
        prefs.reset();
        directory.reset();
    }

    void symbolsRenderTintedAndUnknownNamesGiveNothing() {
        for (const auto* name :
             {"door.left.hand.open", "door.left.hand.closed", "gearshape", "power", "chevron.right",
              "doc.on.doc", "checkmark", "stop.circle", "stop.circle.fill", "wifi",
              "cylinder.split.1x2.fill", "arrow.left.arrow.right",
              "chevron.left.forwardslash.chevron.right", "shippingbox.fill", "eye.slash",
              "cursorarrow.click.2"}) {
            const auto image = Symbols::pixmap(name, 16, QColor(200, 10, 10), 2.0).toImage();
            // 16 units at a device pixel ratio of 2.0 make 32 pixels a side.
            QCOMPARE(image.size(), QSize(32, 32));
            int inked = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const auto pixel = image.pixelColor(x, y);
                    // Skips the soft edges of the strokes, where a partly transparent pixel cannot
                    // hold its colour exactly. Only nearly opaque pixels are compared with the
                    // tint.
                    if (pixel.alpha() < 250) continue;
                    ++inked;
                    QVERIFY2(distance(pixel, QColor(200, 10, 10)) < 6, name);
                }
            // Without a minimum of inked pixels a blank image would pass, since the loop above
            // would have compared nothing.
            QVERIFY2(inked > 20, name);
            QVERIFY(!Symbols::icon(name, Qt::black).isNull());
        }
        QVERIFY(Symbols::pixmap("no.such.symbol", 16, Qt::black).isNull());
        // Although "wifi" is a known name, it is not found by way of a path: a name is not a place
        // in the resources.
        QVERIFY(Symbols::pixmap("../symbols/wifi", 16, Qt::black).isNull());
        QVERIFY(Symbols::icon("", Qt::black).isNull());
    }

    void badgeSymbolByKind() {
        auto tunnel = testServer(1, {2222});
        tunnel.title = "ssh tunnel";
        auto viaCommand = testServer(2, {2223});
        viaCommand.command = "ssh tunnel";
        // The kind comes before the title: a database titled like a tunnel still gets the database
        // symbol. For a server of the default kind, either the title or the command is enough to
        // make it a tunnel.
        auto db = testServer(3, {5432}, ServerKind::database());
        db.title = "ssh tunnel";
        QCOMPARE(ServerIcon::symbol(tunnel), QString("arrow.left.arrow.right"));
        QCOMPARE(ServerIcon::symbol(viaCommand), QString("arrow.left.arrow.right"));
        QCOMPARE(ServerIcon::symbol(db), QString("cylinder.split.1x2.fill"));
        QCOMPARE(ServerIcon::symbol(testServer(4, {1}, ServerKind::system())),
                 QString("chevron.left.forwardslash.chevron.right"));

        // A container engine's row, made of its helpers or of its socket alone, has no app icon
        // of its own: it shows the containers' blue box. An app that runs containers keeps its
        // own icon.
        auto helpers =
            testServer(5, {8080}, ServerKind::app("Podman", "/usr/bin/rootlessport", true));
        auto socketOnly =
            testServer(6, {5432}, ServerKind::app("Docker", "/run/docker.sock", true));
        socketOnly.containers = {testContainer("c", {5432})};
        // The container's socket is the same path as the engine's app, which marks a row made of
        // the socket alone. The desktop app below has a path of its own.
        socketOnly.containers[0].socket = "/run/docker.sock";
        auto desktop = testServer(7, {9000}, ServerKind::app("Docker Desktop", "/x.desktop", true));
        desktop.containers = {testContainer("d", {9000})};
        QCOMPARE(ServerIcon::symbol(helpers), QString("shippingbox.fill"));
        QCOMPARE(ServerIcon::symbol(socketOnly), QString("shippingbox.fill"));
        QVERIFY(ServerIcon::symbol(desktop) != QString("shippingbox.fill"));
        for (const auto& engine : {helpers, socketOnly}) {
            ServerIcon icon(engine);
            const auto image = icon.grab().toImage();
            // The two points lie near the ends of the gradient, not on them, so the colours may
            // differ from the end colours by up to 59 in total.
            QVERIFY(distance(image.pixelColor(6, 6), Brand::containerColors()[0]) < 60);
            QVERIFY(distance(image.pixelColor(22, 22), Brand::containerColors()[1]) < 60);
        }
    }

    void serverRowDrawsBadgeAndHover() {
        auto server = testServer(10, {3000, 3001});
        server.command = "npm run dev";
        auto s = store({server});
        ServerRow row(*s, server, false, ignored());
        row.resize(344, row.sizeHint().height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        hover(&row, false); // wherever the pointer was when the window appeared
        // Kept as the picture at rest, to compare with the hovered one and with the row after the
        // pointer has left.
        const auto plain = row.grab().toImage();
        QCOMPARE(row.trailing()->chips().size(), 2u);
        QVERIFY(row.trailing()->chips()[0]->isVisible());
        // The badge runs from amber at its top left to orange at its bottom right.
        const QPoint badge = row.findChild<ServerIcon*>()->geometry().topLeft();
        // Row coordinates: the badge's own corner plus 6 or 22 pixels each way, so the check holds
        // wherever the row places its badge.
        QVERIFY(distance(plain.pixelColor(badge + QPoint(6, 6)), Brand::serverColors()[0]) < 60);
        QVERIFY(distance(plain.pixelColor(badge + QPoint(22, 22)), Brand::serverColors()[1]) < 60);

        hover(&row, true);
        QVERIFY(row.isHovered());
        const auto hovered = row.grab().toImage();
        // The second chip gives way to the controls that hover brings.
        QCOMPARE(row.trailing()->chips().size(), 1u);
        QVERIFY(row.trailing()->chips()[0]->isVisible());

        const QPoint empty(row.width() / 2 + 20, 3); // between the texts and the controls
        QVERIFY(plain.pixelColor(empty) != hovered.pixelColor(empty));
        hover(&row, false);
        // Grabs the row again on each try, so the background may take a while to return to its
        // resting colour.
        QTRY_COMPARE(row.grab().toImage().pixelColor(empty), plain.pixelColor(empty));
    }

    void detailsLineGivesWayLeadFirst() {
        DetailsLine line;
        line.setContent({QString("npm run dev --port 5173"), false, QString("12m"), true, 1.0});
        // The width at which nothing has to shorten; the narrower cases below are measured from
        // it.
        const int full = line.sizeHint().width();
        auto layout = line.layoutFor(full);
        QCOMPARE(layout.leadText, QString("npm run dev --port 5173"));
        QCOMPARE(layout.uptimeText, QString("12m"));
        QVERIFY(!layout.symbol.isEmpty() && layout.symbol.right() < full);

        layout = line.layoutFor(full - 30); // the command shortens, the rest stays whole
        // U+2026 is the ellipsis: the lead is cut at its end, and it alone gives up the 30 pixels.
        QVERIFY(layout.leadText.endsWith(QChar(0x2026)));
        QCOMPARE(layout.uptimeText, QString("12m"));
        QVERIFY(!layout.symbol.isEmpty());

        layout = line.layoutFor(30); // almost nothing: still nothing drawn beyond the width
        // A part that no longer fits may be dropped, which leaves its rectangle empty. One that
        // remains must end inside the width.
        for (const auto& rect : {layout.lead, layout.dot, layout.uptime, layout.symbol})
            QVERIFY(rect.isEmpty() || rect.right() < 30);
        // A minimum of 0 lets the row's layout squeeze the line instead of widening the row.
        QCOMPARE(line.minimumSizeHint().width(), 0);
    }

    void hiddenRowIsNotHovered() {
        const auto server = testServer(10, {3000});
        auto s = store({server});
        ServerRow row(*s, server, false, ignored());
        row.show();
        hover(&row, true);
        QVERIFY(row.isHovered());
        // No leave event is sent by hand here, so hiding by itself has to clear the hover and take
        // the stop control away.
        row.hide(); // the list made way for the phone view, or the popup closed
        QVERIFY(!row.isHovered());
        QCOMPARE(row.trailing()->state().stop, StopControl::None);
    }

    void rowClickCopyAndMenuGoThroughTheStore() {
        auto web = testServer(10, {3000});
        auto db = testServer(11, {5432}, ServerKind::database());
        auto engine = testServer(12, {2375, 8080});
        engine.containers = {testContainer("a", {8080})};
        auto s = store({web, db, engine});
        int toggles = 0;
        std::vector<std::string> hiddenTitles;
        // The lambdas change toggles and hiddenTitles through references, so both are declared
        // before the rows that hold the callbacks.
        const RowCallbacks callbacks{
            [&] { ++toggles; }, [](const std::string&) {}, [](auto) {},
            [&](const std::string& title) { hiddenTitles.push_back(title); }};
        ServerRow webRow(*s, web, false, callbacks);
        ServerRow dbRow(*s, db, false, callbacks);
        ServerRow engineRow(*s, engine, false, callbacks);
        for (auto* row : {&webRow, &dbRow, &engineRow}) {
            row->resize(344, 50);
            // The point lies on the row's body, left of its controls. The same click does three
            // things: a web server opens, a database has its address copied, and an engine with
            // containers calls the toggle callback.
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 20));
        }
        QCOMPARE(fakes.opened, std::vector<QString>{"http://localhost:3000"});
        QCOMPARE(fakes.copied, std::vector<QString>{"localhost:5432"});
        QCOMPARE(toggles, 1);

        // The entry is found by its exact title. Were it missing, nothing would run, and the check
        // below would still see "localhost:5432" as the last copy.
        for (const auto& entry : webRow.content().menu)
            if (entry.title == "Copy Process ID (10)") webRow.run(entry);
        QCOMPARE(fakes.copied.back(), QString("10"));
        for (const auto& entry : engineRow.content().menu)
            if (entry.title == "Hide “s12” Everywhere") engineRow.run(entry);
        // Hiding is reported to the callback with the server's title; the row leaves the rest to
        // whoever supplied it.
        QCOMPARE(hiddenTitles, std::vector<std::string>{"s12"});
        QCOMPARE(webRow.accessibleName(), QString("s10, port 3000, server"));
    }

    void copyConfirmationLastsFromTheFirstClick() {
        const auto server = testServer(10, {3000});
        auto s = store({server});
        ServerRow row(*s, server, false, ignored());
        row.show();
        hover(&row, true);
        auto* copy = row.trailing()->copyButton();
        QTRY_VERIFY(copy->isVisible());
        QCOMPARE(copy->accessibleName(), QString("Copy URL"));
        QElapsedTimer clock;
        // Started before the click, so the time measured is never shorter than the confirmation
        // itself.
        clock.start();
        copy->click();
        QCOMPARE(copy->symbol(), QString("checkmark"));
        QTest::qWait(600);
        copy->click();
        // Had the second click at 600 ms begun the time anew, the mark would last until at least
        // 600 + 1150 = 1750 ms, beyond the 1700 allowed below.
        QTRY_VERIFY_WITH_TIMEOUT(!row.isCopied(), 2000);
        QVERIFY(clock.elapsed() < 1700); // the second click did not extend it
        QVERIFY(clock.elapsed() >= 1150);
        QCOMPARE(copy->symbol(), QString("doc.on.doc"));
        // The second click copied again, although it did not change the confirmation.
        QCOMPARE(fakes.copied.size(), 2u);
    }

    void keysShownInTheOpenMenuWork() {
        const auto server = testServer(10, {3000, 3001});
        auto s = store({server});
        ServerRow row(*s, server, false, ignored());
        row.show();
        // Ctrl+C on the menu, and on a submenu of it: copies, and the menu closes.
        for (const bool inSubmenu : {false, true}) {
            row.showMenu(row.mapToGlobal(QPoint(40, 10)));
            // QPointer turns null when the menu is deleted, which is how the wait at the end of
            // the loop sees that it has closed.
            QPointer<QMenu> menu = row.menu();
            QVERIFY(menu && menu->isVisible());
            QMenu* target = menu;
            if (inSubmenu)
                for (auto* action : menu->actions())
                    if (action->menu()) target = action->menu();
            // Makes sure that the second pass really found a submenu; in the first pass the
            // right-hand side is true by itself.
            QVERIFY(target != menu || !inSubmenu);
            QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(fakes.copied.back(), QString("http://localhost:3000"));
            QTRY_VERIFY(!menu);
        }
        QCOMPARE(fakes.copied.size(), 2u);
        // Delete stops, as the menu says.
        row.showMenu(row.mapToGlobal(QPoint(40, 10)));
        // The key is sent to the menu, which has the keyboard while it is open, and not to the
        // row.
        QTest::keyClick(row.menu(), Qt::Key_Delete);
        QCOMPARE(fakes.stopped, std::vector<pid_t>{10});
        // A key no item shows is the menu's own.
        row.showMenu(row.mapToGlobal(QPoint(40, 10)));
        QTest::keyClick(row.menu(), Qt::Key_Down);
        QVERIFY(row.menu() && row.menu()->isVisible());
        // Closed by hand, since Down left it open and a popup should not outlast the row.
        row.menu()->close();
    }

    void stoppingRowShowsSpinnerAndDims() {
        const auto server = testServer(10, {3000});
        auto s = store({server});
        // A panel is needed here because the row on its own was given a fixed server; the panel
        // brings it the store's new state.
        PanelView panel(
            *s, *prefs, [] {}, [] {});
        // Looked up once and used after the stop as well, which relies on the panel updating this
        // widget in place and not replacing it.
        auto* row = panel.serverRow(10);
        QVERIFY(row);
        pointAt(panel, row);
        QTRY_VERIFY(row->trailing()->stopButton()->isVisible());
        QCOMPARE(row->trailing()->stopButton()->accessibleName(), QString("Stop"));
        row->trailing()->stopButton()->click();
        // Compared without waiting: the click reaches the stop service before it returns. Only the
        // row's new look comes later.
        QCOMPARE(fakes.stopped, std::vector<pid_t>{10});
        QTRY_COMPARE(row->trailing()->state().stop, StopControl::Spinner); // the panel's pass
        QCOMPARE(row->content().notice, QString("Stopping…"));
        QVERIFY(!row->trailing()->state().showsCopy);
    }

    void everyPortOfAPublishedRangeOpensFromTheRow() {
        // -p 40110-40112:8000-8002: the middle port is the container's like the first.
        auto engine = testServer(12, {2375});
        auto container = testContainer("abc", {40110, 40111, 40112});
        engine.containers = {container};
        // Expansion is kept by title and set before the panel is built. Container rows exist only
        // under an expanded engine, so without this containerRow would find nothing.
        prefs->toggleExpanded(engine.title);
        auto s = store({engine});
        PanelView panel(
            *s, *prefs, [] {}, [] {});
        auto* row = panel.containerRow("abc");
        QVERIFY(row);
        // The pointer is not on the row, so all three ports have a chip and the middle one can be
        // clicked.
        QCOMPARE(row->trailing()->chips().size(), 3u);
        row->trailing()->chips().at(1)->click();
        QCOMPARE(fakes.opened.back(), QString("http://localhost:40111"));
        // The entries for single ports sit one level down, in a submenu, so the search goes
        // through each entry's submenu.
        for (const auto& entry : row->content().menu)
            for (const auto& port : entry.submenu)
                if (port.title == ":40112") row->run(port);
        QCOMPARE(fakes.opened.back(), QString("http://localhost:40112"));
        QVERIFY(row->accessibleName().contains("40111"));
    }

    void busyContainerRow() {
        auto engine = testServer(12, {2375});
        // Needed for the network entries looked for at the end of the test; the LAN address alone
        // belongs to the store.
        engine.isReachableFromNetwork = true;
        auto container = testContainer("abc", {8080, 8081});
        container.name = "web-1";
        engine.containers = {container};
        prefs->toggleExpanded(engine.title);
        auto s = store({engine});
        PanelView panel(
            *s, *prefs, [] {}, [] {});
        auto* row = panel.containerRow("abc");
        QVERIFY(row);
        pointAt(panel, row);
        QTRY_VERIFY(row->isHovered());
        QCOMPARE(row->trailing()->state().stop, StopControl::StopButton);
        QCOMPARE(row->trailing()->stopButton()->accessibleName(), QString("Stop Container"));

        // Set before the click, so that the engine's answer is held back and the busy state lasts
        // long enough to be examined.
        fakes.holdEngine = true;
        row->trailing()->stopButton()->click();
        QTRY_COMPARE(row->trailing()->state().stop, StopControl::Spinner); // the panel's pass
        QVERIFY(!row->trailing()->state().showsCopy);
        QCOMPARE(row->content().iconOpacity, 0.4);
        row->trailing()->chips().at(0)->click(); // chips still work while busy
        QCOMPARE(fakes.opened.back(), QString("http://localhost:8080"));
        fakes.release();
        // First the store drops the container from its busy set, then the panel passes that on, so
        // the two are waited for in this order.
        QTRY_VERIFY(s->busyContainers()->empty());
        QTRY_COMPARE(row->trailing()->state().stop, StopControl::StopButton);

        // The preview store knows a LAN address: the network items are there.
        bool network = false;
        // Matches the URL an entry carries, not its title, so a change of wording does not matter.
        for (const auto& e : row->content().menu)
            network |= e.text == "http://192.168.1.24:8080";
        QVERIFY(network);

        // The container badge is blue.
        const auto image = row->grab().toImage();

        // Samples 30 pixels from the left and 6 above the middle, which is y = 14 in a row 40
        // high. The looser limit of 90 allows for a point further along the gradient.
        QVERIFY(distance(image.pixelColor(26 + 4, row->height() / 2 - 6),
                         Brand::containerColors()[0]) < 90);
    }
};

QTEST_MAIN(RowWidgetsTest)
#include "RowWidgetsTest.moc"
