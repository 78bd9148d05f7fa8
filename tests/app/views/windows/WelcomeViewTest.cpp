#include "WelcomeView.h"

#include "LaunchAtLogin.h"
#include "TemporaryDirectory.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace tarnwick;

class WelcomeViewTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> directory;

private slots:
    void init() {
        directory = std::make_unique<TemporaryDirectory>("tarnwick-welcome");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(directory->path()));
    }
    void cleanup() { directory.reset(); }

    void windowAndItsButtons() {
        int opened = 0, done = 0;
        std::unique_ptr<QWidget> window(
            WelcomeView::window([&] { ++opened; }, [&] { ++done; }, false));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->size(), QSize(600, 600));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(window->windowTitle(), QString("Welcome to Tarnwick"));

        auto* view = window->findChild<WelcomeView*>();
        QVERIFY(view->startButton()->isDefault());
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(done, 1);
        view->openButton()->click();
        QCOMPARE(opened, 1);
    }

    void checkboxFollowsTheAutostartEntry() {
        QCOMPARE(LaunchAtLogin::set(true), std::nullopt);
        std::unique_ptr<QWidget> window(
            WelcomeView::window([] {}, [] {}, LaunchAtLogin::isEnabled()));
        auto* box = window->findChild<WelcomeView*>()->launchBox();
        QVERIFY(box->isChecked());
        box->click();
        QVERIFY(!box->isChecked());
        QVERIFY(!LaunchAtLogin::isEnabled());

        // Refused: the box springs back.
        const auto blocker = directory->path() + "/blocked";
        QFile(QString::fromStdString(blocker)).open(QIODevice::WriteOnly);
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(blocker));
        box->click();
        QVERIFY(!box->isChecked());
    }
};

QTEST_MAIN(WelcomeViewTest)
#include "WelcomeViewTest.moc"
