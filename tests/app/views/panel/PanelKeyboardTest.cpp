#include "app/support/PanelFixture.h"
#include "model/PortStore.h"
#include "support/TestRecords.h"
#include "views/kit/SymbolButton.h"
#include "views/panel/AccessibleRoles.h"
#include "views/panel/FilterField.h"
#include "views/panel/PanelFooter.h"
#include "views/panel/PanelView.h"
#include "views/rows/PortChip.h"
#include "views/rows/RowAccessible.h"
#include "views/rows/RowTrailing.h"
#include "views/rows/ServerRow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace tarnwick;

// The panel driven from the keyboard alone, and as screen readers see it.
namespace {

// Pids no process of this test has: stopping them signals nothing of ours.
constexpr pid_t first = 3'999'001;

Server named(pid_t pid, std::uint16_t port, const std::string& title) {
    auto s = testServer(pid, {port, static_cast<std::uint16_t>(port + 1)});
    s.title = title;
    return s;
}

} // namespace

class PanelKeyboardTest final : public QObject, PanelFixture {
    Q_OBJECT

    QWidget* focused() const { return QApplication::focusWidget(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    std::vector<HoverRow*> hovered() const {
        std::vector<HoverRow*> rows;
        for (auto* row : panel->rows())
            if (row->isHovered()) rows.push_back(row);
        return rows;
    }

private slots:
    void initTestCase() { AccessibleRoles::install(); }

    void init() {
        open("tarnwick-keyboard");
        scan({named(first, 3000, "shop"), named(first + 1, 4000, "blog"),
              named(first + 2, 5000, "admin"),
              testServer(first + 3, {5432}, ServerKind::database())});
        panel->move(100, 100);
        panel->show();
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        panel->setFocus(Qt::PopupFocusReason); // as the popup does when it opens
        QTRY_VERIFY(focused() == panel->rows().front());
    }
    void cleanup() { close(); }

    void arrowsMoveAlongTheListAndShowWhereTheyAre() {
        const auto rows = panel->rows();
        QVERIFY(hovered().empty()); // opened by the pointer: nothing is marked yet
        key(Qt::Key_Down);          // the first key shows where the keyboard is
        QCOMPARE(focused(), rows[0]);
        QCOMPARE(hovered(), std::vector<HoverRow*>{rows[0]});
        key(Qt::Key_Down);
        QCOMPARE(focused(), rows[1]);
        QCOMPARE(hovered(), std::vector<HoverRow*>{rows[1]}); // only one row looks current
        key(Qt::Key_End);
        QCOMPARE(focused(), rows.back());
        key(Qt::Key_Down); // stays at the end
        QCOMPARE(focused(), rows.back());
        key(Qt::Key_Home);
        QCOMPARE(focused(), rows[0]);
        key(Qt::Key_PageDown);
        QVERIFY(focused() != rows[0]);
        key(Qt::Key_Home);
        key(Qt::Key_Up); // above the first row: the filter
        QCOMPARE(focused(), static_cast<QWidget*>(panel->filterField()));
        key(Qt::Key_Down);
        QCOMPARE(focused(), rows[0]);
    }

    void tabVisitsFilterListAndFooterOnce() {
        std::vector<QWidget*> seen;
        for (int i = 0; i < 4; ++i) {
            key(Qt::Key_Tab);
            seen.push_back(focused());
        }
        QCOMPARE(seen, (std::vector<QWidget*>{panel->footer()->settingsButton(),
                                              panel->footer()->quitButton(), panel->filterField(),
                                              panel->rows()[0]}));
        key(Qt::Key_Backtab);
        QCOMPARE(focused(), static_cast<QWidget*>(panel->filterField()));
    }

    void rowKeysActLikeItsMenu() {
        const auto rows = panel->rows();
        key(Qt::Key_Return);
        QCOMPARE(fakes.opened, std::vector<QString>{"http://localhost:3000"});
        key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fakes.copied.back(), QString("http://localhost:3000"));
        key(Qt::Key_Delete);
        QCOMPARE(fakes.stopped, std::vector<pid_t>{first});
        key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(fakes.killed, std::vector<pid_t>{first});
        key(Qt::Key_End); // the database: Return copies its address
        key(Qt::Key_Return);
        QCOMPARE(fakes.copied.back(), QString("localhost:5432"));

        // The Menu key and Shift+F10 open the row's menu, which shows the keys it answers to.
        key(Qt::Key_Home);
        key(Qt::Key_Menu);
        QPointer<QMenu> menu = rows[0]->menu();
        QVERIFY(menu && menu->isVisible());
        QStringList keys;
        for (auto* action : menu->actions())
            if (!action->shortcut().isEmpty())
                keys << action->text() + " " + action->shortcut().toString();
        QCOMPARE(keys, (QStringList{"Copy URL Ctrl+C", "Stop Del", "Force Stop Shift+Del"}));
        menu->close();
        QTRY_VERIFY(!menu);
        QTest::keyClick(rows[0], Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(rows[0]->menu());
        rows[0]->menu()->close();
    }

    void leftAndRightGoAlongARowsControls() {
        auto* row = static_cast<ServerRow*>(panel->rows()[0]);
        key(Qt::Key_Right);
        const auto controls = row->controls();
        QVERIFY(controls.size() >= 3); // copy, a chip, stop
        QCOMPARE(focused(), controls[0]);
        QVERIFY(row->isHovered()); // its controls are shown while the keyboard is in it
        key(Qt::Key_Right);
        QCOMPARE(focused(), controls[1]);
        auto* chip = qobject_cast<PortChip*>(controls[1]);
        QVERIFY(chip);
        key(Qt::Key_Return); // Enter clicks a chip, as Space does
        QCOMPARE(fakes.opened.back(), QString("http://localhost:%1").arg(chip->port()));
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        QCOMPARE(focused(), static_cast<QWidget*>(row));
        key(Qt::Key_Down); // from a control, the list's keys still move between rows
        QCOMPARE(focused(), panel->rows()[1]);
    }

    void typingFiltersTheList() {
        QTest::keyClicks(focused(), "bl");
        QCOMPARE(focused(), static_cast<QWidget*>(panel->filterField()));
        QCOMPARE(panel->filterText(), QString("bl"));
        QTRY_COMPARE(panel->rows().size(), 1u);
        QCOMPARE(static_cast<ServerRow*>(panel->rows()[0])->server().title, std::string("blog"));
        QTest::keyClicks(focused(), "x");
        QTRY_VERIFY(panel->noMatch()->isVisible());
        QCOMPARE(panel->noMatch()->text(), QString("No servers match “blx”."));
        key(Qt::Key_Escape); // empties the filter first
        QCOMPARE(panel->filterText(), QString());
        QTRY_COMPARE(panel->rows().size(), 4u);
        QTest::keyClicks(focused(), "5432");
        key(Qt::Key_Return); // opens the first row left: the database, whose address is copied
        QCOMPARE(fakes.copied, std::vector<QString>{"localhost:5432"});
    }

    void focusFollowsARowThatGoes() {
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QCOMPARE(focused(), panel->rows()[1]);
        scan({named(first, 3000, "shop"), named(first + 2, 5000, "admin"),
              testServer(first + 3, {5432}, ServerKind::database())}); // blog stopped
        QTRY_COMPARE(panel->rows().size(), 3u);
        QCOMPARE(focused(), panel->rows()[1]); // the row that took its place
    }

    void rowsThatComeAfterOpeningTakeTheKeyboard() {
        // Opened before anything was found: the keyboard waits on Settings, then moves to
        // the first row when one comes, rather than staying where no one put it.
        scan({});
        panel->setFocus(Qt::PopupFocusReason);
        QTRY_COMPARE(focused(), panel->footer()->settingsButton());
        scan({named(first, 3000, "shop")});
        QTRY_COMPARE(focused(), panel->rows().front());
    }

    void screenReadersSeeAListOfItemsWithActions() {
        auto* list = QAccessible::queryAccessibleInterface(panel->rows()[0]->parentWidget());
        QCOMPARE(list->role(), QAccessible::List);
        auto* row = QAccessible::queryAccessibleInterface(panel->rows()[0]);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), QString("shop, ports 3000 and 3001, server"));
        auto* actions = row->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(),
                 (QStringList{"Open", "Stop", "Force Stop",
                              QAccessibleActionInterface::showMenuAction()}));
        actions->doAction("Open");
        QCOMPARE(fakes.opened.back(), QString("http://localhost:3000"));
        actions->doAction("Stop");
        QCOMPARE(fakes.stopped, std::vector<pid_t>{first});

        auto* server = static_cast<ServerRow*>(panel->rows()[0]);
        auto* chip = QAccessible::queryAccessibleInterface(server->trailing()->chips()[0]);
        QCOMPARE(chip->text(QAccessible::Name), QString("Port 3000"));
        QCOMPARE(chip->text(QAccessible::Description), QString("Opens http://localhost:3000"));
        auto* database = QAccessible::queryAccessibleInterface(
            static_cast<ServerRow*>(panel->rows().back())->trailing()->chips()[0]);
        QCOMPARE(database->text(QAccessible::Description), QString("Copies localhost:5432"));
    }
};

QTEST_MAIN(PanelKeyboardTest)
#include "PanelKeyboardTest.moc"
