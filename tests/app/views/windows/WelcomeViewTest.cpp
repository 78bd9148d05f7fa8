/*
 * Opens the welcome window and checks its size, keyboard order, tray picture and launch box.
 * WelcomeView::window takes the actions of the two buttons, the first state of the box and
 * optionally the tray icon. As in the settings tests, init moves XDG_CONFIG_HOME into a new
 * directory, so the launch box writes its entry there.
 */
#include "views/windows/WelcomeView.h"

#include "model/LaunchAtLogin.h"
#include "support/TemporaryDirectory.h"
#include "views/windows/WindowController.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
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
        // Counts how often each button's action runs; the lambdas hold references, so both must
        // outlive the window.
        int opened = 0, done = 0;
        WindowController controller(
            [&] { return WelcomeView::window([&] { ++opened; }, [&] { ++done; }, false); });
        controller.show();
        auto* window = controller.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // 600 × 600 where the screen has room for it, never more than the screen has.
        const auto available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window->size(), WindowController::fitting(QSize(600, 600), available));
        // A screen of 1280 × 800 has room, so the wanted size comes back unchanged.
        QCOMPARE(WindowController::fitting(QSize(600, 600), QRect(0, 0, 1280, 800)),
                 QSize(600, 600));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(window->windowTitle(), QString("Welcome to Tarnwick"));

        auto* view = window->findChild<WelcomeView*>();
        QVERIFY(view->startButton()->isDefault());
        // On a small screen (1280 × 800 at twice the scale) the buttons stay in the window.
        window->setFixedSize(WindowController::fitting(QSize(600, 600), QRect(0, 0, 640, 400)));
        QApplication::processEvents();
        // Maps each button into window coordinates, because its own position is relative to its
        // parent.
        for (auto* button : {view->openButton(), view->startButton()})
            QVERIFY(window->rect().contains(
                QRect(button->mapTo(window, QPoint(0, 0)), button->size())));
        // The key goes to the window and not to a button, so it is the default button that
        // answers.
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(done, 1);
        view->openButton()->click();
        QCOMPARE(opened, 1);
    }

    void trayPictureAndTabStops() {
        QPixmap drawn(16, 16);
        drawn.fill(QColor(200, 30, 30));
        // The caller owns the returned window, so it is held in a unique_ptr here.
        std::unique_ptr<QWidget> window(WelcomeView::window([] {}, [] {}, false, QIcon(drawn)));
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* view = window->findChild<WelcomeView*>();
        // Where to find it, pictured with what the tray shows.
        auto* picture = qobject_cast<QLabel*>(view->trayPicture());
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().toImage().pixelColor(8, 8), QColor(200, 30, 30));
        // Refilling the pixmap does not touch the icon made from it before, since Qt copies shared
        // pixel data on writing. The picture turns blue only through setTrayIcon.
        drawn.fill(QColor(30, 30, 200)); // the count came in
        view->setTrayIcon(QIcon(drawn));
        QCOMPARE(picture->pixmap().toImage().pixelColor(8, 8), QColor(30, 30, 200));
        // Every Tab stop is a control the user sees; none is the scrolling text.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view->startButton()));
        // A set, because six Tabs go round three stops twice; each stop counts once.
        QSet<QWidget*> stops;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* focused = QApplication::focusWidget();
            QVERIFY2(qobject_cast<QAbstractButton*>(focused), focused->metaObject()->className());
            stops.insert(focused);
        }
        QCOMPARE(stops.size(), 3); // the box and the two buttons
    }

    void checkboxFollowsTheAutostartEntry() {
        // No value means success; an error would come back as text.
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
        // A file in place of the directory makes the next write fail.
        QFile(QString::fromStdString(blocker)).open(QIODevice::WriteOnly);
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(blocker));
        // The click turns the box on first; the refusal has to turn it off again.
        box->click();
        QVERIFY(!box->isChecked());
    }
};

QTEST_MAIN(WelcomeViewTest)
#include "WelcomeViewTest.moc"
