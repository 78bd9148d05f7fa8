/*
 * Opens the real update dialogs and works them as a user would, by clicking a button or closing
 * the window. A test hands UpdateWindow a callback that collects answers, finds the dialog among
 * the application's top-level widgets, acts on it, lets pending events run and then compares the
 * collected answers. Comparing the whole vector catches a second answer as well as a wrong one.
 */
#include "update/UpdateWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace tarnwick;

namespace {
// Qt lists hidden top-level widgets too, so the visibility test is what lets a null result mean
// that the window has closed. A QMessageBox is also a QDialog and would match that type as well.
template <typename T> T* topLevel() {
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
    return nullptr;
}

QPushButton* button(QWidget* window, const QString& text) {
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}
} // namespace

class UpdateWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void eachButtonAnswersOnce_data() {
        // The column names and types must match the QFETCH lines of the test. The choice travels
        // as an int, and the answers are cast the same way.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("choice");
        QTest::newRow("install") << "Install Update" << int(UpdatePresenter::Choice::Install);
        QTest::newRow("later") << "Remind Me Later" << int(UpdatePresenter::Choice::RemindLater);
        QTest::newRow("skip") << "Skip This Version" << int(UpdatePresenter::Choice::Skip);
    }

    void eachButtonAnswersOnce() {
        QFETCH(QString, text);
        QFETCH(int, choice);
        UpdateWindow window;
        std::vector<int> answers;
        window.showUpdate(UpdateItem{"2.0", "200", "Faster scans.", "https://example.org/t", "sig"},
                          "1.9", [&](UpdatePresenter::Choice c) { answers.push_back(int(c)); });
        auto* dialog = topLevel<QDialog>();
        QVERIFY(dialog);
        // A single label has to name both the new version and the current one; two labels with one
        // version apiece do not count.
        bool mentionsVersions = false;
        for (auto* label : dialog->findChildren<QLabel*>())
            mentionsVersions |= label->text().contains("2.0") && label->text().contains("1.9");
        QVERIFY(mentionsVersions);
        auto* pressed = button(dialog, text);
        QVERIFY(pressed);
        pressed->click();
        // Lets events queued by the click run first, so a late second answer would be in the
        // vector too.
        QCoreApplication::processEvents();
        QCOMPARE(answers, std::vector<int>{choice});
        QVERIFY(!topLevel<QDialog>());
    }

    void closingIsALater() {
        UpdateWindow window;
        std::vector<UpdatePresenter::Choice> answers;
        window.showUpdate(UpdateItem{"2.0", "", "", "", ""}, "1.9",
                          [&](UpdatePresenter::Choice c) { answers.push_back(c); });
        // QDialog also takes this path for the Escape key and the title bar's close button.
        topLevel<QDialog>()->reject();
        QCoreApplication::processEvents();
        QCOMPARE(answers,
                 std::vector<UpdatePresenter::Choice>{UpdatePresenter::Choice::RemindLater});
    }

    void relaunchIsAskedOnce() {
        for (const QString& text : {QString("Relaunch"), QString("Later")}) {
            UpdateWindow window;
            std::vector<bool> answers;
            window.offerRelaunch("2.0", [&](bool relaunch) { answers.push_back(relaunch); });
            auto* box = topLevel<QMessageBox>();
            QVERIFY(box);
            QVERIFY(box->text().contains("2.0"));
            button(box, text)->click();
            QCoreApplication::processEvents();
            QCOMPARE(answers, std::vector<bool>{text == "Relaunch"});
        }
        UpdateWindow window;
        std::vector<bool> answers;
        window.offerRelaunch("2.0", [&](bool relaunch) { answers.push_back(relaunch); });
        // Closed without choosing a button, the box must still answer, and the answer is no.
        topLevel<QMessageBox>()->close();
        QCoreApplication::processEvents();
        QCOMPARE(answers, std::vector<bool>{false});
    }

    void messageShowsOneSentence() {
        UpdateWindow window;
        window.showMessage("You’re up to date.", "Tarnwick 1.9 is the newest version available.");
        auto* box = topLevel<QMessageBox>();
        QVERIFY(box);
        QCOMPARE(box->text(), QString("You’re up to date."));
        QCOMPARE(box->informativeText(), QString("Tarnwick 1.9 is the newest version available."));
        box->accept();
    }
};

QTEST_MAIN(UpdateWindowTest)
#include "UpdateWindowTest.moc"
