#include "views/panel/PanelView.h"

#include "app/support/PanelFixture.h"
#include "model/PortStore.h"
#include "support/TestRecords.h"
#include "views/kit/SymbolButton.h"
#include "views/panel/EmptyState.h"
#include "views/panel/FilterField.h"
#include "views/panel/HostHeader.h"
#include "views/panel/PanelFooter.h"
#include "views/panel/PhoneView.h"
#include "views/panel/QrView.h"
#include "views/rows/ContainerRow.h"
#include "views/rows/ServerRow.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace tarnwick;

namespace {

Server app(pid_t pid, std::uint16_t port) {
    return testServer(pid, {port}, ServerKind::app("Tool" + std::to_string(pid), "", true));
}

Server engine(pid_t pid, std::string title, std::vector<std::string> ids) {
    auto s = testServer(pid, {2375});
    s.title = std::move(title);
    std::uint16_t port = static_cast<std::uint16_t>(8000 + pid * 10);
    for (auto& id : ids) {
        auto c = testContainer(std::move(id), {port});
        s.ports.push_back(port++);
        s.containers.push_back(std::move(c));
    }
    return s;
}

} // namespace

class PanelViewTest final : public QObject, PanelFixture {
    Q_OBJECT

private slots:
    void init() {
        open("tarnwick-panel", "192.168.1.24");
        panel->show();
        store->setPanelOpen(true); // scans ask the engines, as while the panel is open
        QTRY_VERIFY(!store->isScanning());
    }
    void cleanup() { close(); }

    void estimateAndItsCap() {
        prefs->toggleExpanded("podman");
        std::vector<Server> five{testServer(1, {3000}), engine(2, "podman", {"a", "b"}),
                                 testServer(3, {4000}), app(4, 7000), app(5, 7001)};
        QCOMPARE(PanelView::openContainers(five, prefs->expanded().get()), 2);
        QCOMPARE(PanelView::estimatedHeight(five, prefs->expanded().get()),
                 5 * 54 + 2 * 46 + 26 + 16);
        std::vector<Server> onlyApps{app(4, 7000), app(5, 7001)};
        QCOMPARE(PanelView::estimatedHeight(onlyApps, {}), 2 * 54 + 16);

        scan(five);
        QCOMPARE(panel->listHeightBound(), 404);
        QVERIFY(panel->scrollArea()->height() <= 404); // the rows need no more than the estimate

        std::vector<Server> ten;
        for (pid_t pid = 1; pid <= 10; ++pid)
            ten.push_back(testServer(pid, {static_cast<std::uint16_t>(3000 + pid)}));
        scan(ten);
        QCOMPARE(PanelView::estimatedHeight(ten, {}), 556);
        QCOMPARE(panel->listHeightBound(), 480);
        QVERIFY(panel->scrollArea()->height() <= 480);
    }

    void longListScrolls() {
        std::vector<Server> many;
        for (pid_t pid = 1; pid <= 14; ++pid)
            many.push_back(testServer(pid, {static_cast<std::uint16_t>(3000 + pid)}));
        scan(many);
        QTRY_COMPARE(panel->scrollArea()->height(), 480); // once the new rows have grown in
        QVERIFY(panel->scrollArea()->widget()->sizeHint().height() > 480);
    }

    void rowsStayInsideThePanel() {
        // Wide rows: three five-digit chips with an overflow, a long command, an uptime and
        // the network symbol; and an engine whose count cannot shorten much.
        std::vector<Server> wide;
        for (pid_t pid = 1; pid <= 14; ++pid) {
            auto s = testServer(
                pid, {static_cast<std::uint16_t>(40000 + pid * 10), 40001, 40002, 40003});
            s.title = "a-project-with-a-rather-long-name-" + std::to_string(pid);
            s.command = "node ./node_modules/.bin/vite --host 0.0.0.0 --port 40000";
            s.startDate = timestampFromSeconds(1);
            s.isReachableFromNetwork = true;
            wide.push_back(s);
        }
        scan(wide); // more than 480 pixels: the scroll bar takes its share of the width too
        QTRY_COMPARE(panel->scrollArea()->height(), 480);
        QTRY_VERIFY(panel->scrollArea()->widget()->width() <=
                    panel->scrollArea()->viewport()->width());
        for (auto* widget : panel->listOrder())
            QVERIFY(widget->geometry().right() < panel->scrollArea()->viewport()->width());
    }

    void plainServersThenAppsUnderTheirHeader() {
        scan({app(1, 3000), testServer(2, {3001}), app(3, 3002), testServer(4, {3003})});
        const auto order = panel->listOrder();
        QCOMPARE(order.size(), 5u);
        QCOMPARE(order[0], panel->serverRow(2));
        QCOMPARE(order[1], panel->serverRow(4));
        QCOMPARE(order[2], static_cast<QWidget*>(panel->appsHeader()));
        QCOMPARE(panel->appsHeader()->text(), QString("Apps"));
        QVERIFY(panel->appsHeader()->isVisible());
        QCOMPARE(order[3], panel->serverRow(1));
        QCOMPARE(order[4], panel->serverRow(3));

        scan({app(1, 3000), app(3, 3002)}); // only apps: no header
        QCOMPARE(panel->listOrder().size(), 2u);
        QVERIFY(!panel->appsHeader()->isVisible());
        QVERIFY(panel->hint()->isVisible());
    }

    void emptyStateHasNoHint() {
        scan({});
        QVERIFY(panel->emptyState()->isVisible());
        QVERIFY(!panel->scrollArea()->isVisible());
        QVERIFY(!panel->hint()->isVisible());
        QStringList texts;
        for (auto* label : panel->emptyState()->findChildren<QLabel*>())
            texts << label->text();
        QCOMPARE(texts, (QStringList{"No local servers running",
                                     "Start one, like npm run dev, and it shows up here."}));
        scan({testServer(1, {3000})});
        QVERIFY(!panel->emptyState()->isVisible());
        QVERIFY(panel->hint()->isVisible());
        QCOMPARE(panel->hint()->text(), QString("Click to open · Right-click for more"));
    }

    void expansionFollowsTheTitle() {
        auto first = engine(1, "compose", {"a", "b"});
        auto second = engine(2, "compose", {"c"});
        scan({testServer(1, {3000})}); // the row of pid 1 is made under another title
        scan({first, second});
        QVERIFY(!panel->containerRow("a"));
        QTRY_VERIFY(panel->serverRow(1)->height() > 30); // grown in
        QTest::mouseClick(panel->serverRow(1), Qt::LeftButton, {}, QPoint(100, 10));
        QTRY_VERIFY(panel->containerRow("a") && panel->containerRow("b"));
        QVERIFY(panel->containerRow("c")); // the other server of that title opened too
        QCOMPARE(PanelView::openContainers(store->visible(), prefs->expanded().get()), 3);
        QCOMPARE(panel->listOrder()[1], panel->containerRow("a"));

        // A restart under a new pid keeps the expansion but is a new row.
        auto* old = panel->serverRow(1);
        auto restarted = first;
        restarted.pid = 9;
        scan({restarted, second});
        QVERIFY(panel->serverRow(9) && panel->serverRow(9) != old);
        QVERIFY(panel->containerRow("a"));
        QVERIFY(!panel->serverRow(1));

        QTRY_VERIFY(panel->serverRow(2)->height() > 30);
        QTest::mouseClick(panel->serverRow(2), Qt::LeftButton, {}, QPoint(100, 10));
        QTRY_VERIFY(!panel->containerRow("a"));
    }

    void refreshKeepsRowsAndTheirState() {
        auto server = testServer(1, {3000});
        server.command = "npm run dev";
        scan({server, testServer(2, {4000})});
        auto* row = panel->serverRow(1);
        QTRY_VERIFY(row->height() > 30); // grown in
        QCursor::setPos(row->mapToGlobal(QPoint(5, 5)));
        QTRY_VERIFY(row->isHovered());
        const int before = panel->rebuildCount();

        scan({server, testServer(2, {4000})}); // nothing visible changed
        QCOMPARE(panel->serverRow(1), row);
        QVERIFY(row->isHovered());
        QCOMPARE(panel->rebuildCount(), before + 1); // one pass for the whole publication

        scan({server}); // pid 2 is gone
        QTRY_VERIFY(!panel->serverRow(2));
        QCOMPARE(panel->serverRow(1), row);

        prefs->setHidden(3000, true); // hiding its only port removes the row
        QApplication::processEvents();
        QVERIFY(!panel->serverRow(1));
        QVERIFY(panel->emptyState()->isVisible());
    }

    void anEngineRowIsKeptByItsSocketWhateverItsDaemon() {
        // An engine row made from its socket: a new daemon (a restart) keeps the row.
        const std::string socket = "/run/podman/podman.sock";
        const auto rootful = [&](pid_t daemon) {
            auto s = testServer(daemon, {8080}, ServerKind::app("Podman", socket, true));
            s.title = "Podman";
            auto c = testContainer("web", {8080});
            c.socket = socket;
            s.containers = {c};
            return s;
        };
        scan({rootful(40)});
        auto* row = panel->serverRow(40);
        QVERIFY(row);
        QTRY_VERIFY(row->height() > 30); // grown in
        scan({rootful(41)});
        QCOMPARE(panel->serverRow(41), row);
        QVERIFY(!panel->serverRow(40));
    }

    void hidingByNameShrinksAwayEveryRowOfThatName() {
        auto sync = testServer(1, {3000}), syncAgain = testServer(2, {4000});
        sync.title = syncAgain.title = "Sync";
        scan({sync, syncAgain, testServer(3, {5000})});
        QTRY_VERIFY(panel->serverRow(1)->height() > 30); // grown in
        QTRY_VERIFY(panel->serverRow(2)->height() > 30);
        const QPointer<ServerRow> first = panel->serverRow(1), second = panel->serverRow(2);
        const int height = first->height();
        for (const auto& entry : first->content().menu)
            if (entry.action == RowAction::HideTitle) first->run(entry);
        QApplication::processEvents();
        QCOMPARE(prefs->hiddenTitles().get(), std::set<std::string>{"Sync"});
        QVERIFY(!panel->serverRow(1) && !panel->serverRow(2));
        QVERIFY(panel->serverRow(3));
        // Both shrink away, as a row whose last port is hidden does, and only then go.
        QVERIFY(first && second);
        QTRY_VERIFY(first && first->height() > 0 && first->height() < height);
        QTRY_VERIFY(!first && !second);
        QCOMPARE(panel->listOrder(), (std::vector<QWidget*>{panel->serverRow(3)}));
    }

    void phoneViewReplacesTheListUntilDone() {
        auto server = testServer(1, {5173});
        server.isReachableFromNetwork = true;
        scan({server});
        auto* row = panel->serverRow(1);
        for (const auto& entry : row->content().menu)
            if (entry.action == RowAction::ShowOnPhone) row->run(entry);
        QVERIFY(panel->phone().has_value());
        QCOMPARE(panel->phone()->url, std::string("http://192.168.1.24:5173"));
        QCOMPARE(panel->phone()->title, std::string("s1"));
        auto* phone = panel->phoneView();
        QVERIFY(phone && phone->isVisible());
        QVERIFY(phone->code() != nullptr);
        QCOMPARE(phone->urlLabel()->text(), QString("http://192.168.1.24:5173"));
        QVERIFY(!panel->scrollArea()->isVisible());
        // In the filter's place, at the top, with the footer right under it.
        QVERIFY(!panel->filterField()->isVisible());
        QCOMPARE(phone->geometry().top(), 0);
        QCOMPARE(phone->geometry().bottom() + 2, panel->footer()->geometry().top()); // separator

        // Escape goes back to the list from anywhere in the panel, the footer too.
        panel->footer()->settingsButton()->setFocus();
        QTest::keyClick(panel->footer()->settingsButton(), Qt::Key_Escape);
        QVERIFY(!panel->phone());
        QVERIFY(panel->filterField()->isVisible());
        QVERIFY(panel->serverRow(1)->isVisible());
        for (const auto& entry : row->content().menu)
            if (entry.action == RowAction::ShowOnPhone) row->run(entry);
        QVERIFY(panel->phone());

        scan({}); // the store moves on behind the phone view
        QVERIFY(panel->phoneView()->isVisible());
        QTest::keyClick(panel->phoneView(), Qt::Key_Escape);
        QVERIFY(!panel->phone());
        QVERIFY(panel->emptyState()->isVisible()); // whatever the store holds by now

        scan({server});
        panel->setPhone(PhoneTarget{"web", std::string(3000, 'x')}); // too long for a QR code
        QVERIFY(panel->phoneView()->code() == nullptr);
        panel->phoneView()->doneButton()->click();
        QVERIFY(!panel->phone());
        QVERIFY(panel->serverRow(1)->isVisible());
    }

    // Remote machines: a section each after the local rows, its state in its header, its rows
    // acting through a forward that the row shows until it is ended from the menu.
    void remoteSectionsShowTheirStateAndForwards() {
        auto remoteWeb = testServer(40, {3000});
        remoteWeb.command = "vite";
        fakes.setHost("devbox", std::vector<Server>{remoteWeb});
        prefs->addRemoteHost("devbox");
        prefs->addRemoteHost("vm");     // never answers
        scan({testServer(40, {5173})}); // the same pid here: another row
        QTRY_VERIFY(panel->remoteRow("devbox", 40));
        QTRY_COMPARE(panel->hostHeader("vm")->state()->text(), QString("Unreachable"));
        auto* row = panel->remoteRow("devbox", 40);
        auto* devbox = panel->hostHeader("devbox");
        QVERIFY(panel->serverRow(40) && panel->serverRow(40) != row);
        QCOMPARE(panel->listOrder(), (std::vector<QWidget*>{panel->serverRow(40), devbox, row,
                                                            panel->hostHeader("vm")}));
        QVERIFY(!devbox->state()->isVisibleTo(panel.get()));
        QCOMPARE(devbox->accessibleName(), QString("devbox"));
        QCOMPARE(panel->hostHeader("vm")->accessibleName(), QString("vm, Unreachable"));
        QCOMPARE(panel->hostHeader("vm")->toolTip(),
                 QString("ssh: connect to host vm: Connection refused"));

        // Forwarded: nothing for the phone (the forward is this computer's alone), and the
        // row's name is the same before and after.
        const auto name = row->accessibleName();
        QVERIFY(name.contains("on devbox"));
        const auto offers = [row](RowAction action) {
            const auto menu = row->content().menu;
            return std::any_of(menu.begin(), menu.end(),
                               [action](const RowMenuEntry& e) { return e.action == action; });
        };
        QVERIFY(!offers(RowAction::ShowOnPhone) && !offers(RowAction::StopForwarding));
        // Hidden ports are this computer's: a remote row is hidden by its name alone.
        QVERIFY(!offers(RowAction::Hide) && offers(RowAction::HideTitle));
        prefs->setHidden(3000, true);
        QApplication::processEvents();
        QCOMPARE(panel->remoteRow("devbox", 40), row);
        QCOMPARE(row->content().command, std::optional<QString>("vite"));
        row->activate();
        QTRY_COMPARE(fakes.opened, std::vector<QString>{"http://localhost:13000"});
        QTRY_COMPARE(row->content().notice, std::optional<QString>("→ localhost:13000"));
        QCOMPARE(row->accessibleName(), name);
        QVERIFY(row->accessibleDescription().startsWith("→ localhost:13000"));
        QVERIFY(offers(RowAction::StopForwarding));
        for (const auto& entry : row->content().menu)
            if (entry.action == RowAction::StopForwarding) row->run(entry);
        QApplication::processEvents();
        QVERIFY(store->forwards()->empty());
        QCOMPARE(row->content().notice, std::nullopt);
        QTRY_COMPARE(fakes.remoteCallCount("end devbox 3000"), 1u);

        // From the keyboard as a local row: Ctrl+C forwards and copies, Delete stops there.
        row->setFocus();
        QTest::keyClick(row, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(fakes.copied, std::vector<QString>{"http://localhost:13000"});
        QTest::keyClick(row, Qt::Key_Delete);
        QTRY_COMPARE(fakes.remoteCallCount("stop devbox 3000"), 1u);
        QTRY_VERIFY(!store->isStopping(RemoteServer{"devbox", remoteWeb}));
        store->stopForwarding(RemoteServer{"devbox", remoteWeb});

        // A forward that fails says so on the row, and why in its tooltip, until the next try.
        fakes.forwardError = "remote port forwarding failed for listen port 13000";
        row->activate();
        QTRY_COMPARE(row->content().notice, std::optional<QString>("Not forwarded"));
        QVERIFY(row->content().isWarning);
        // Drawn at the panel's next pass.
        QTRY_VERIFY(row->toolTip().endsWith("remote port forwarding failed for listen port 13000"));
        QTRY_VERIFY(row->accessibleDescription().startsWith("Not forwarded"));
        fakes.forwardError.reset();

        // devbox goes down: its rows stay, as last listed; the local list goes on.
        fakes.setHost("devbox", std::nullopt);
        store->refreshRemote();
        QTRY_COMPARE(devbox->state()->text(), QString("Unreachable · as last listed"));
        QCOMPARE(panel->remoteRow("devbox", 40), row);
        scan({testServer(40, {5173}), testServer(41, {8080})});
        QVERIFY(panel->serverRow(41));
        QCOMPARE(panel->remoteRow("devbox", 40), row);

        // Switched off in Settings: the section goes.
        prefs->setRemoteHostOn("devbox", false);
        QApplication::processEvents();
        QVERIFY(!panel->hostHeader("devbox") && !panel->remoteRow("devbox", 40));
    }
};

QTEST_MAIN(PanelViewTest)
#include "PanelViewTest.moc"
