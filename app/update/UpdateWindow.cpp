/*
 * Puts the update questions and results on screen without blocking and passes the user's answers
 * back through callbacks. Each method returns once its window is shown; the answer normally
 * arrives later, from the event loop. Both questions keep their callback in a shared holder that
 * is emptied on first use, because a button and the end of the window can both try to answer. The
 * windows delete themselves when closed, and window_ tracks just the update offer.
 */
#include "update/UpdateWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace tarnwick {

void UpdateWindow::showUpdate(const UpdateItem& update, const std::string& currentVersion,
                              std::function<void(Choice)> choose) {
    // Closing an offer that is still on screen finishes it, so its own callback gets RemindLater
    // here, before the new window exists.
    if (window_) window_->close();
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("UpdateWindow", "Software Update"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(
        QCoreApplication::translate("UpdateWindow", "A new version of Tarnwick is available!")));
    // Both values go into one arg call, which substitutes in a single pass: a "%2" inside the
    // version text would stay as it is.
    layout->addWidget(new QLabel(
        QCoreApplication::translate("UpdateWindow", "Tarnwick %1 is now available — you have %2.")
            .arg(QString::fromStdString(update.version), QString::fromStdString(currentVersion))));
    auto* notes = new QTextBrowser;
    // Set as plain text, so markup in the notes is shown literally rather than rendered.
    notes->setPlainText(QString::fromStdString(update.notes));
    layout->addWidget(notes);
    auto* buttons = new QDialogButtonBox;
    auto* skip =
        buttons->addButton(QCoreApplication::translate("UpdateWindow", "Skip This Version"),
                           QDialogButtonBox::RejectRole);
    auto* later = buttons->addButton(QCoreApplication::translate("UpdateWindow", "Remind Me Later"),
                                     QDialogButtonBox::RejectRole);
    auto* install =
        buttons->addButton(QCoreApplication::translate("UpdateWindow", "Install Update"),
                           QDialogButtonBox::AcceptRole);
    install->setDefault(true);
    layout->addWidget(buttons);

    // Whatever ends the window answers exactly once; closing it is a "later".
    auto answer = std::make_shared<std::function<void(Choice)>>(std::move(choose));
    const auto reply = [answer](Choice choice) {
        // The holder is emptied before the call, so a callback that leads back to this window
        // finds nothing left to answer.
        if (auto f = std::exchange(*answer, nullptr)) f(choice);
    };
    // Each button answers first and closes second. Closing emits finished, whose RemindLater would
    // otherwise take the one answer.
    QObject::connect(skip, &QPushButton::clicked, dialog, [=] {
        reply(Choice::Skip);
        dialog->close();
    });
    QObject::connect(later, &QPushButton::clicked, dialog, [=] {
        reply(Choice::RemindLater);
        dialog->close();
    });
    QObject::connect(install, &QPushButton::clicked, dialog, [=] {
        reply(Choice::Install);
        dialog->close();
    });
    // Covers Escape and the title bar's close button; after a click on one of the three buttons
    // the holder is already empty.
    QObject::connect(dialog, &QDialog::finished, dialog, [=] { reply(Choice::RemindLater); });
    window_ = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void UpdateWindow::showMessage(const std::string& title, const std::string& text) {
    // The title serves twice, as the window's title and as the main text, since some desktops do
    // not show a message box's window title.
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(title),
                                QString::fromStdString(title), QMessageBox::Ok);
    box->setInformativeText(QString::fromStdString(text));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void UpdateWindow::offerRelaunch(const std::string& version, std::function<void(bool)> answer) {
    auto* box = new QMessageBox(
        QMessageBox::Information, QCoreApplication::translate("UpdateWindow", "Software Update"),
        QCoreApplication::translate("UpdateWindow", "Tarnwick %1 is installed.")
            .arg(QString::fromStdString(version)));
    box->setInformativeText(
        QCoreApplication::translate("UpdateWindow", "Relaunch Tarnwick now to start using it."));
    auto* relaunch = box->addButton(QCoreApplication::translate("UpdateWindow", "Relaunch"),
                                    QMessageBox::AcceptRole);
    box->addButton(QCoreApplication::translate("UpdateWindow", "Later"), QMessageBox::RejectRole);
    box->setDefaultButton(relaunch);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // However the box ends, the answer comes once: only the Relaunch button is a yes.
    auto reply = std::make_shared<std::function<void(bool)>>(std::move(answer));
    // Escape or closing the box leaves clickedButton at something other than relaunch, which
    // answers false.
    QObject::connect(box, &QMessageBox::finished, box, [box, relaunch, reply] {
        if (auto f = std::exchange(*reply, nullptr)) f(box->clickedButton() == relaunch);
    });
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace tarnwick
