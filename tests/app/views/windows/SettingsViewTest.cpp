/*
 * Drives the settings form by clicks and typing, then checks both what it shows and what the
 * preferences hold. Before each test, init makes a new directory, points XDG_CONFIG_HOME at it and
 * builds the preferences on a file inside; cleanup takes both down. Views, stores and updaters are
 * locals of a test and are gone before that. Changes go both ways: a control writes the
 * preferences, and a changed preference redraws the form. Rows come and go with the settings, so
 * the tests let the event loop run before they read them.
 */
#include "views/windows/SettingsView.h"

#include "model/LaunchAtLogin.h"
#include "model/PortStore.h"
#include "support/TemporaryDirectory.h"
#include "support/TestRecords.h"
#include "update/Updater.h"
#include "views/kit/Switch.h"
#include "views/windows/FormSection.h"
#include "views/windows/WindowController.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tarnwick;

namespace {

// Stands in for the update dialogs. It shows nothing and never calls the choice callback, so no
// test waits for an answer.
struct SilentPresenter final : UpdatePresenter {
    void showUpdate(const UpdateItem&, const std::string&, std::function<void(Choice)>) override {}
    void showMessage(const std::string&, const std::string&) override {}
};

// Collects the texts a user could read inside a widget. isVisibleTo asks whether a label would
// show if the widget did, so labels of a hidden section are left out when the whole view is
// passed, whether or not the window is on screen.
QStringList labels(QWidget* widget) {
    QStringList out;
    for (auto* label : widget->findChildren<QLabel*>())
        if (label->isVisibleTo(widget) && !label->text().isEmpty()) out << label->text();
    return out;
}

} // namespace

class SettingsViewTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> directory;
    // Declared after the directory, so it is also destroyed first: its file lies inside.
    std::unique_ptr<Preferences> prefs;
    // The updater is given a pointer to this. As a field it outlives the updaters, which are
    // locals of the tests.
    SilentPresenter presenter;

    // Makes an updater with or without a feed. Without one, the feed address and key keep their
    // defaults, and the form then hides its updates section.
    std::unique_ptr<Updater> updater(bool withFeed) {
        UpdateConfiguration c;
        if (withFeed) {
            c.feedUrl = QUrl("https://updates.example.org/tarnwick/feed.json");
            c.publicKey = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
        }
        c.currentVersion = "1.0";
        // Kept in the test's own directory, so a switch turned off in one test is not found off in
        // the next.
        c.settingsPath = directory->path() + "/updates.json";
        return std::make_unique<Updater>(c, &presenter, UpdateHooks{}, [] {});
    }

private slots:
    void init() {
        directory = std::make_unique<TemporaryDirectory>("tarnwick-settings");
        // LaunchAtLogin reads this place too, so turning on the login switch writes into the
        // temporary directory and not into the user's own configuration.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(directory->path()));
        prefs = std::make_unique<Preferences>(
            std::make_shared<DefaultsStore>(directory->path() + "/defaults.json"));
    }
    void cleanup() {
        // The preferences go before the directory that holds their file.
        prefs.reset();
        directory.reset();
    }

    void sectionsAndTexts() {
        auto noFeed = updater(false);
        SettingsView view(*prefs, *noFeed);
        view.show();
        QApplication::processEvents();
        QCOMPARE(view.width(), SettingsView::formWidth);
        const auto texts = labels(&view);
        for (const auto* expected :
             {"Servers", "Hidden Ports", "General", "No hidden ports.",
              "Show the number of servers in the system tray",
              "Also show other apps and background helpers", "Launch Tarnwick at login",
              "Right-click a server or container and choose Hide to keep its port out of the "
              "list."})
            QVERIFY2(texts.contains(expected), expected);
        // filter keeps the labels containing the sentence; a count of one means it is there and is
        // not repeated in another section.
        QVERIFY(texts.filter("Tarnwick never stops apps.").size() == 1);
        // Without an updater of its own (a distribution's package) there is nothing to show;
        // nor is there a group of names while none is hidden.
        QVERIFY(!view.updatesSection()->isVisibleTo(&view));
        QVERIFY(!view.hiddenTitlesSection()->isVisibleTo(&view));
        // The switches show the settings and change them.
        QVERIFY(view.showCountSwitch()->isChecked());
        // First from the form to the preferences, then from the preferences to the form. Both
        // directions are needed, since a setting can change elsewhere while the form is open.
        view.showAllAppsSwitch()->click();
        QVERIFY(prefs->showAllApps().get());
        prefs->setShowCount(false);
        QVERIFY(!view.showCountSwitch()->isChecked());
        // The icon is monochrome by default; the coloured badge is the option, stored under the
        // same key as before.
        QVERIFY(!view.colouredIconSwitch()->isChecked());
        // This switch is the reverse of its setting: turning colour on stores monochrome as false,
        // and setting monochrome to true turns the switch off.
        view.colouredIconSwitch()->click();
        QVERIFY(!prefs->monochromeIcon().get());
        prefs->setMonochromeIcon(true);
        QVERIFY(!view.colouredIconSwitch()->isChecked());
    }

    // The view is not shown here; enabled and checked states and label texts can be read without
    // that. The footer names just the host of the feed address, not its path.
    void updateControlsWithAFeed() {
        auto withFeed = updater(true);
        SettingsView view(*prefs, *withFeed);
        QVERIFY(view.automaticSwitch()->isEnabled());
        QVERIFY(view.checkNowButton()->isEnabled());
        QVERIFY(view.automaticSwitch()->isChecked());
        QCOMPARE(view.updatesSection()->footer()->text(),
                 QString("Updates come from updates.example.org and are verified before "
                         "they’re installed."));
        // The click has to reach the updater itself, not just change the look of the switch.
        view.automaticSwitch()->click();
        QVERIFY(!withFeed->automaticallyChecksForUpdates());
    }

    // Each missing half becomes a dash of its own, so "1.4.2" without a build number reads "1.4.2
    // (—)".
    void versionText() {
        QCOMPARE(SettingsView::versionString("1.4.2", "57"), QString("1.4.2 (57)"));
        QCOMPARE(SettingsView::versionString(std::nullopt, std::nullopt), QString("— (—)"));
        QCOMPARE(SettingsView::versionString("1.4.2", std::nullopt), QString("1.4.2 (—)"));
    }

    void hiddenPortsInOrderAndShownAgain() {
        auto noFeed = updater(false);
        // The store watches the same preferences as the view, so hiding a port in one place
        // empties the list in the other.
        PortStore store(*prefs, std::vector<Server>{testServer(1, {3000}), testServer(2, {8080})});
        // Hidden in falling order on purpose: the form must list :3000 before :8080, by number and
        // not by when they were hidden.
        prefs->setHidden(8080, true);
        prefs->setHidden(3000, true);
        SettingsView view(*prefs, *noFeed);
        view.show();
        QApplication::processEvents();
        // The pattern matches a label that is a colon and digits and nothing else, which drops the
        // headings and explanations of the section.
        auto ports = labels(view.hiddenSection()).filter(QRegularExpression("^:\\d+$"));
        QCOMPARE(ports, (QStringList{":3000", ":8080"}));
        QVERIFY(store.visible().empty());

        QPushButton* again = nullptr;
        // The accessible name includes the port, which tells apart buttons that do the same thing
        // in different rows.
        for (auto* button : view.hiddenSection()->findChildren<QPushButton*>())
            if (button->accessibleName() == "Show Again :3000") again = button;
        QVERIFY(again);
        again->click();
        QApplication::processEvents();
        QCOMPARE(prefs->hiddenPorts().get(), (std::set<std::uint16_t>{8080}));
        QCOMPARE(store.visible().size(), 1u);
        QCOMPARE(store.visible()[0].pid, 1);
        // Preferences and store have changed by now, but the row may leave the form a little
        // later, so this check is repeated until it holds or times out.
        QTRY_COMPARE(labels(view.hiddenSection()).filter(QRegularExpression("^:\\d+$")),
                     QStringList{":8080"});
    }

    void hiddenTitlesInTheirOwnGroupAndShownAgain() {
        auto noFeed = updater(false);
        // Two servers share a title on different ports, a third has another title, and a fourth is
        // hidden by its port. That keeps the two ways of hiding apart.
        auto sync = testServer(1, {3000}), syncAgain = testServer(2, {4000}),
             helper = testServer(3, {5000});
        sync.title = syncAgain.title = "Sync";
        helper.title = "Editor Helper";
        PortStore store(*prefs,
                        std::vector<Server>{sync, syncAgain, helper, testServer(4, {8080})});
        prefs->setTitleHidden("Sync", true);
        prefs->setTitleHidden("Editor Helper", true);
        prefs->setHidden(8080, true);
        SettingsView view(*prefs, *noFeed);
        view.show();
        QApplication::processEvents();
        QVERIFY(view.hiddenTitlesSection()->isVisibleTo(&view));
        // Leaves the names alone by removing the section's own header and footer. It reads the
        // labels afresh at each call, which the repeated checks below rely on.
        const auto names = [&] {
            auto texts = labels(view.hiddenTitlesSection());
            texts.removeAll(view.hiddenTitlesSection()->header()->text());
            texts.removeAll(view.hiddenTitlesSection()->footer()->text());
            return texts;
        };
        // Sorted by name, although "Sync" was hidden first.
        QCOMPARE(names(), (QStringList{"Editor Helper", "Sync"}));
        QCOMPARE(labels(view.hiddenSection()).filter(QRegularExpression("^:\\d+$")),
                 QStringList{":8080"});
        QVERIFY(store.visible().empty());

        // Returns right after the click, because the click can remove the very rows the loop is
        // walking through. The result says whether such a button existed.
        const auto press = [&](const QString& name) {
            for (auto* button : view.hiddenTitlesSection()->findChildren<QPushButton*>())
                if (button->accessibleName() == name) {
                    button->click();
                    return true;
                }
            return false;
        };
        QVERIFY(press("Show Again “Sync”"));
        QCOMPARE(prefs->hiddenTitles().get(), (std::set<std::string>{"Editor Helper"}));
        // Of four servers the helper is still hidden by title and 8080 by port, which leaves two.
        QCOMPARE(store.visible().size(), 2u); // both of them, whatever their ports
        QTRY_COMPARE(names(), QStringList{"Editor Helper"});
        QVERIFY(press("Show Again “Editor Helper”"));
        // With the last name shown again the whole group goes, header and footer too. One server
        // stays hidden by its port, so three are visible.
        QTRY_VERIFY(!view.hiddenTitlesSection()->isVisibleTo(&view));
        QCOMPARE(store.visible().size(), 3u);
    }

    void launchSwitchShowsWhatTheSystemDid() {
        auto noFeed = updater(false);
        SettingsView view(*prefs, *noFeed);
        view.show();
        // The switch is compared with what LaunchAtLogin reports, not with the click, because the
        // system may refuse the change.
        view.launchSwitch()->click();
        QVERIFY(LaunchAtLogin::isEnabled());
        QVERIFY(view.launchSwitch()->isChecked());
        QVERIFY(!view.launchError()->isVisible());
        view.launchSwitch()->click();
        QVERIFY(!LaunchAtLogin::isEnabled());

        // Refused: the error in red under the switch, which stays off.
        const auto blocker = directory->path() + "/blocked";
        // An empty file where a configuration directory is expected: nothing can be created
        // beneath it, so writing the login entry must fail.
        QFile(QString::fromStdString(blocker)).open(QIODevice::WriteOnly);
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(blocker));
        view.launchSwitch()->click();
        QVERIFY(!view.launchSwitch()->isChecked());
        QVERIFY(view.launchError()->isVisible());
        QVERIFY(!view.launchError()->text().isEmpty());
        QVERIFY(view.launchError()->palette().color(QPalette::WindowText).red() > 150);
    }

    void windowFitsItsWholeFormAndFollowsIt() {
        auto noFeed = updater(false);
        // Gives both hidden groups rows from the start, so the window has to measure a form that
        // is already filled.
        prefs->setHidden(4000, true);
        prefs->setHidden(4001, true);
        prefs->setTitleHidden("sync", true);
        // The controller gets a function instead of a window and calls it when it needs one.
        WindowController controller([&] { return SettingsView::window(*prefs, *noFeed); });
        controller.show();
        auto* window = controller.window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* view = window->findChild<SettingsView*>();
        auto* area = window->findChild<QScrollArea*>();
        const auto available = window->screen()->availableGeometry();
        // Compares the window with the form's natural height fitted to the screen, and the scroll
        // range with the rest. A form 900 high in a window 700 high must scroll by 200; one that
        // fits must not scroll at all.
        const auto fits = [&] {
            // Its whole height where the screen has room; scrolling only what does not fit.
            const int natural = area->sizeHint().height();
            return window->height() ==
                       WindowController::fitting(QSize(SettingsView::formWidth, natural), available)
                           .height() &&
                   area->verticalScrollBar()->maximum() == natural - window->height();
        };
        // Every row drawn when it opens, none cut off, nothing to scroll.
        QVERIFY(labels(window).contains(":4001"));
        QVERIFY(view->hiddenTitlesSection()->isVisible());
        QTRY_VERIFY2(fits(), qPrintable(QString("%1 for %2 on %3")
                                            .arg(window->height())
                                            .arg(area->sizeHint().height())
                                            .arg(available.height())));
        QVERIFY2(window->width() == SettingsView::formWidth,
                 qPrintable(QString("%1: area %2 wide, at least %3")
                                .arg(window->width())
                                .arg(area->sizeHint().width())
                                .arg(area->minimumSizeHint().width())));
        // Rows come and go while it is open: the window follows.
        const int before = window->height();
        // Removes the one hidden name and with it the whole group, so the window must shrink.
        // Height and scroll range are checked together, since the resize may come after the
        // change.
        prefs->setTitleHidden("sync", false);
        QTRY_VERIFY(window->height() < before && fits());
        prefs->setHidden(4002, true);
        QTRY_VERIFY(labels(window).contains(":4002") && fits());

        // The keyboard starts on the first control, and every Tab stop is a control.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view->showCountSwitch()));
        // Sends Tab to whatever has the focus at that moment and follows it. A scroll area or
        // label that took the focus would fail the cast, and the message names its class.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* focused = QApplication::focusWidget();
            QVERIFY(focused && focused->isVisible());
            QVERIFY2(qobject_cast<QAbstractButton*>(focused) || qobject_cast<QLineEdit*>(focused),
                     focused->metaObject()->className());
        }
    }

    void oneWindowUntilClosed() {
        auto noFeed = updater(false);
        // Counts how often the controller asks for a new window: showing an open one must reuse
        // it, showing a closed one must build another.
        int built = 0;
        WindowController controller([&] {
            ++built;
            return SettingsView::window(*prefs, *noFeed);
        });
        controller.show();
        auto* first = controller.window();
        QCOMPARE(first->windowTitle(), QString("Tarnwick Settings"));
        controller.show();
        QCOMPARE(built, 1);
        QCOMPARE(controller.window(), first);
        // Fixed size: not resizable, with minimise and close buttons.
        QCOMPARE(first->minimumSize(), first->maximumSize());
        QVERIFY(first->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(first->windowFlags() & Qt::WindowMaximizeButtonHint));

        prefs->setHidden(4000, true); // the next window starts from the state of its moment
        QVERIFY(QTest::qWaitForWindowActive(first));
        QTest::keyClick(first, Qt::Key_W, Qt::ControlModifier);
        // Closing may delete the window or just hide it; either will do, so the null check comes
        // first.
        QTRY_VERIFY(!controller.window() || !controller.window()->isVisible());
        controller.show();
        QCOMPARE(built, 2);
        QApplication::processEvents();
        QVERIFY(labels(controller.window()).contains(":4000"));
    }

    // Hosts are added from the field, refused with the reason beside it, switched and removed;
    // every control has a name of its own.
    void remoteMachinesAddedSwitchedAndRemoved() {
        // Goes through a refused host, two accepted ones, one switched off and one removed. After
        // each step the preferences are compared as well as the form.
        auto noFeed = updater(false);
        SettingsView view(*prefs, *noFeed);
        view.show();
        QApplication::processEvents();
        QVERIFY(labels(view.remoteSection()).contains("No remote machines."));
        // With an empty field there is nothing to add, so the button is off.
        QVERIFY(!view.remoteAddButton()->isEnabled());
        QCOMPARE(view.remoteField()->accessibleName(), QString("SSH destination"));

        // ssh takes an argument that begins with "-" for an option, so such a name is refused. The
        // message repeats the text as typed and gives the reason.
        QTest::keyClicks(view.remoteField(), "-oProxyCommand=touch /tmp/pwned");
        view.remoteAddButton()->click();
        QVERIFY(view.remoteError()->isVisibleTo(&view));
        QCOMPARE(view.remoteError()->text(),
                 QString("“-oProxyCommand=touch /tmp/pwned” can’t be added: the name starts "
                         "with “-”"));
        // Back in the field, which says it: what a screen reader reads.
        QCOMPARE(view.remoteField()->accessibleDescription(), view.remoteError()->text());
        QVERIFY(prefs->remoteHosts()->empty());
        QTest::keyClick(view.remoteField(), Qt::Key_Backspace); // typing again clears it
        QVERIFY(!view.remoteError()->isVisibleTo(&view));
        QVERIFY(view.remoteField()->accessibleDescription().isEmpty());

        // Backspace removed one character of the refused name; the rest must go before a new name
        // is typed.
        view.remoteField()->clear();
        QTest::keyClicks(view.remoteField(), "devbox");
        // Return in the field adds the host just as the button does for the second one.
        QTest::keyClick(view.remoteField(), Qt::Key_Return);
        view.remoteField()->setText("me@build.example");
        view.remoteAddButton()->click();
        QCOMPARE(prefs->remoteHosts().get(),
                 (std::vector<std::string>{"devbox", "me@build.example"}));
        QVERIFY(view.remoteField()->text().isEmpty());
        QApplication::processEvents();
        QVERIFY(labels(view.remoteSection()).contains("me@build.example"));

        Switch* devboxSwitch = nullptr;
        QPushButton* removeDevbox = nullptr;
        for (auto* s : view.remoteSection()->findChildren<Switch*>())
            if (s->accessibleName() == "List the servers of devbox") devboxSwitch = s;
        for (auto* b : view.remoteSection()->findChildren<QPushButton*>())
            if (b->accessibleName() == "Remove devbox") removeDevbox = b;
        QVERIFY(devboxSwitch && removeDevbox);
        // A host that was just added starts switched on.
        QVERIFY(devboxSwitch->isChecked());
        devboxSwitch->click();
        // The active hosts are the listed ones without those switched off, so devbox drops out
        // here while its row stays.
        QCOMPARE(prefs->activeRemoteHosts(), std::vector<std::string>{"me@build.example"});
        QApplication::processEvents();
        removeDevbox = nullptr; // drawn again
        // Switching drew the rows again, so the button is looked up anew. Old rows may still be
        // children for a while, hence the extra visibility check.
        for (auto* b : view.remoteSection()->findChildren<QPushButton*>())
            if (b->accessibleName() == "Remove devbox" && b->isVisibleTo(&view)) removeDevbox = b;
        QVERIFY(removeDevbox);
        removeDevbox->click();
        QCOMPARE(prefs->remoteHosts().get(), std::vector<std::string>{"me@build.example"});
        // Removing a host also clears its switched-off mark, so no mark is left for a host that is
        // not listed.
        QVERIFY(prefs->remoteHostsOff()->empty());
        QApplication::processEvents();
        QVERIFY(!labels(view.remoteSection()).contains("devbox"));
    }
};

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
