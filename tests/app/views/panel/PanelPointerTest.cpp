#include "app/support/PanelFixture.h"
#include "model/PortStore.h"
#include "support/TestRecords.h"
#include "views/panel/PanelView.h"
#include "views/rows/ContainerRow.h"
#include "views/rows/PortChip.h"
#include "views/rows/RowTrailing.h"
#include "views/rows/ServerRow.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tarnwick;

// The panel under a real pointer: Qt's own enter, leave and move events, sent by moving the
// offscreen platform's cursor, while rows and their menus come and go.
namespace {

QPoint centreOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

// An engine known only by its socket: no process of the user serves it.
Server socketEngine(const std::string& title, const std::string& socket, std::uint16_t port) {
    auto s = testServer(0, {port}, ServerKind::app(title, socket, true));
    s.title = title;
    s.projectPath = socket;
    auto container = testContainer(title + "-web", {port});
    container.socket = socket;
    s.containers = {container};
    return s;
}

} // namespace

class PanelPointerTest final : public QObject, PanelFixture {
    Q_OBJECT

    void pointAt(const QPoint& global) {
        QCursor::setPos(global);
        QApplication::processEvents();
    }
    void pointAway() { pointAt(panel->mapToGlobal(QPoint(-50, -50))); }
    std::vector<ServerRow*> hovered() const {
        std::vector<ServerRow*> rows;
        for (auto* row : panel->findChildren<ServerRow*>())
            if (row->isHovered()) rows.push_back(row);
        return rows;
    }

private slots:
    void init() {
        open("tarnwick-pointer");
        panel->move(100, 100);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        store->setPanelOpen(true);
        QTRY_VERIFY(!store->isScanning());
    }
    void cleanup() { close(); }

    void pointerOntoChipsOfManyPortRows() {
        // Entering a row straight onto a chip turns three chips into one while Qt is still
        // delivering that enter to the chip.
        std::vector<Server> servers;
        for (pid_t pid = 1; pid <= 4; ++pid)
            servers.push_back(testServer(pid, {static_cast<std::uint16_t>(3000 + pid * 10),
                                               static_cast<std::uint16_t>(3001 + pid * 10),
                                               static_cast<std::uint16_t>(3002 + pid * 10),
                                               static_cast<std::uint16_t>(3003 + pid * 10),
                                               static_cast<std::uint16_t>(3004 + pid * 10)}));
        scan(servers);
        QTRY_VERIFY(panel->serverRow(4)->height() > 30); // grown in
        for (pid_t pid = 1; pid <= 4; ++pid) {
            auto* row = panel->serverRow(pid);
            for (int chip = 0; chip < 3; ++chip) {
                pointAway();
                QCOMPARE(row->trailing()->chips().size(), 3u);
                pointAt(centreOf(row->trailing()->chips()[static_cast<std::size_t>(chip)]));
                QVERIFY(row->isHovered());
                QCOMPARE(row->trailing()->chips().size(), 1u);
            }
        }
        // Sweeping down the chip column, row to row.
        const int x = centreOf(panel->serverRow(1)->trailing()).x();
        for (int y = panel->serverRow(1)->mapToGlobal(QPoint()).y();
             y <= centreOf(panel->serverRow(4)).y(); y += 3)
            pointAt({x, y});
        QCOMPARE(hovered(), std::vector<ServerRow*>{panel->serverRow(4)});
    }

    void rowRetiredWhileItsMenuIsOpen() {
        scan({testServer(1, {3000, 3001}), testServer(2, {4000})});
        QTRY_VERIFY(panel->serverRow(1)->height() > 30);
        auto* row = panel->serverRow(1);
        row->showMenu(centreOf(row));
        QPointer<QMenu> menu = row->menu();
        QVERIFY(menu && menu->isVisible()); // shown, and showing returned at once

        // The server restarts under a new pid while the menu is open: its row goes.
        QPointer<ServerRow> old = row;
        scan({testServer(7, {3000, 3001}), testServer(2, {4000})});
        QTRY_VERIFY(!old);
        QTRY_VERIFY(!menu);
        QVERIFY(panel->serverRow(7));

        // A menu closed by choosing from it goes too, and its choice reached the row.
        row = panel->serverRow(7);
        row->showMenu(centreOf(row));
        menu = row->menu();
        for (auto* action : menu->actions())
            if (action->text() == "Stop") action->trigger();
        menu->close();
        QTRY_VERIFY(!menu);
        QVERIFY(store->isStopping(row->server()));
    }

    void enginesWithoutAPidEachHaveOneRow() {
        auto podman = socketEngine("Podman", "/run/user/1000/podman/podman.sock", 8080);
        auto docker = socketEngine("Docker", "/run/docker.sock", 8081);
        for (int i = 0; i < 5; ++i) {
            scan({podman, docker});
            QApplication::processEvents();
        }
        QTRY_COMPARE(panel->findChildren<ServerRow*>().size(), 2);

        // The same title twice (two Podman sockets) still makes two rows, kept across scans.
        auto other = socketEngine("Podman", "/run/podman/podman.sock", 8082);
        for (int i = 0; i < 3; ++i)
            scan({podman, other});
        QTRY_COMPARE(panel->findChildren<ServerRow*>().size(), 2);
        prefs->toggleExpanded("Podman");
        QTRY_COMPARE(panel->findChildren<ContainerRow*>().size(), 2);
    }

    void hoverFollowsThePointerAfterMenusAndScrolling() {
        std::vector<Server> many;
        for (pid_t pid = 1; pid <= 14; ++pid)
            many.push_back(testServer(pid, {static_cast<std::uint16_t>(3000 + pid)}));
        scan(many);
        QTRY_COMPARE(panel->scrollArea()->height(), 480);

        auto* first = panel->serverRow(1);
        auto* second = panel->serverRow(2);
        pointAt(centreOf(first));
        QVERIFY(first->isHovered());
        first->showMenu(centreOf(first));
        QPointer<QMenu> menu = first->menu();
        pointAt(centreOf(second)); // the open menu holds the pointer: no enter or leave
        menu->close();
        QTRY_VERIFY(second->isHovered());
        QVERIFY(!first->isHovered());

        // A wheel scroll moves the rows under a pointer that stays put.
        panel->scrollArea()->verticalScrollBar()->setValue(3 * second->height());
        QTRY_VERIFY(!second->isHovered());
        QTRY_COMPARE(hovered().size(), 1u);
        QVERIFY(hovered()[0]->rect().contains(hovered()[0]->mapFromGlobal(QCursor::pos())));
    }
};

QTEST_MAIN(PanelPointerTest)
#include "PanelPointerTest.moc"
