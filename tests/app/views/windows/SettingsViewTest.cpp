#include "SettingsView.h"

#include "FormSection.h"
#include "LaunchAtLogin.h"
#include "PortStore.h"
#include "Switch.h"
#include "TemporaryDirectory.h"
#include "TestRecords.h"
#include "Updater.h"
#include "WindowController.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tarnwick;

namespace {

struct SilentPresenter final : UpdatePresenter {
    void showUpdate(const UpdateItem&, const std::string&, std::function<void(Choice)>) override {}
    void showMessage(const std::string&, const std::string&) override {}
};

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
    std::unique_ptr<Preferences> prefs;
    SilentPresenter presenter;

    std::unique_ptr<Updater> updater(bool withFeed) {
        UpdateConfiguration c;
        if (withFeed) {
            c.feedUrl = QUrl("https://updates.example.org/tarnwick/feed.json");
            c.publicKey = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
        }
        c.currentVersion = "1.0";
        c.settingsPath = directory->path() + "/updates.json";
        return std::make_unique<Updater>(c, &presenter, UpdateHooks{}, [] {});
    }

private slots:
    void init() {
        directory = std::make_unique<TemporaryDirectory>("tarnwick-settings");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(directory->path()));
        prefs = std::make_unique<Preferences>(
            std::make_shared<DefaultsStore>(directory->path() + "/defaults.json"));
    }
    void cleanup() {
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
        QVERIFY(texts.filter("Tarnwick never stops apps.").size() == 1);
        // Without an updater of its own (a distribution's package) there is nothing to show.
        QVERIFY(!view.updatesSection()->isVisibleTo(&view));
        // The switches show the settings and change them.
        QVERIFY(view.showCountSwitch()->isChecked());
        view.showAllAppsSwitch()->click();
        QVERIFY(prefs->showAllApps().get());
        prefs->setShowCount(false);
        QVERIFY(!view.showCountSwitch()->isChecked());
    }

    void updateControlsWithAFeed() {
        auto withFeed = updater(true);
        SettingsView view(*prefs, *withFeed);
        QVERIFY(view.automaticSwitch()->isEnabled());
        QVERIFY(view.checkNowButton()->isEnabled());
        QVERIFY(view.automaticSwitch()->isChecked());
        QCOMPARE(view.updatesSection()->footer()->text(),
                 QString("Updates come from updates.example.org and are verified before "
                         "they’re installed."));
        view.automaticSwitch()->click();
        QVERIFY(!withFeed->automaticallyChecksForUpdates());
    }

    void versionText() {
        QCOMPARE(SettingsView::versionString("1.4.2", "57"), QString("1.4.2 (57)"));
        QCOMPARE(SettingsView::versionString(std::nullopt, std::nullopt), QString("— (—)"));
        QCOMPARE(SettingsView::versionString("1.4.2", std::nullopt), QString("1.4.2 (—)"));
    }

    void hiddenPortsInOrderAndShownAgain() {
        auto noFeed = updater(false);
        PortStore store(*prefs, std::vector<Server>{testServer(1, {3000}), testServer(2, {8080})});
        prefs->setHidden(8080, true);
        prefs->setHidden(3000, true);
        SettingsView view(*prefs, *noFeed);
        view.show();
        QApplication::processEvents();
        auto ports = labels(view.hiddenSection()).filter(QRegularExpression("^:\\d+$"));
        QCOMPARE(ports, (QStringList{":3000", ":8080"}));
        QVERIFY(store.visible().empty());

        QPushButton* again = nullptr;
        for (auto* button : view.hiddenSection()->findChildren<QPushButton*>())
            if (button->accessibleName() == "Show Again :3000") again = button;
        QVERIFY(again);
        again->click();
        QApplication::processEvents();
        QCOMPARE(prefs->hiddenPorts().get(), (std::set<std::uint16_t>{8080}));
        QCOMPARE(store.visible().size(), 1u);
        QCOMPARE(store.visible()[0].pid, 1);
        QTRY_COMPARE(labels(view.hiddenSection()).filter(QRegularExpression("^:\\d+$")),
                     QStringList{":8080"});
    }

    void launchSwitchShowsWhatTheSystemDid() {
        auto noFeed = updater(false);
        SettingsView view(*prefs, *noFeed);
        view.show();
        view.launchSwitch()->click();
        QVERIFY(LaunchAtLogin::isEnabled());
        QVERIFY(view.launchSwitch()->isChecked());
        QVERIFY(!view.launchError()->isVisible());
        view.launchSwitch()->click();
        QVERIFY(!LaunchAtLogin::isEnabled());

        // Refused: the error in red under the switch, which stays off.
        const auto blocker = directory->path() + "/blocked";
        QFile(QString::fromStdString(blocker)).open(QIODevice::WriteOnly);
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(blocker));
        view.launchSwitch()->click();
        QVERIFY(!view.launchSwitch()->isChecked());
        QVERIFY(view.launchError()->isVisible());
        QVERIFY(!view.launchError()->text().isEmpty());
        QVERIFY(view.launchError()->palette().color(QPalette::WindowText).red() > 150);
    }

    void oneWindowUntilClosed() {
        auto noFeed = updater(false);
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
        QTRY_VERIFY(!controller.window() || !controller.window()->isVisible());
        controller.show();
        QCOMPARE(built, 2);
        QApplication::processEvents();
        QVERIFY(labels(controller.window()).contains(":4000"));
    }
};

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
