#include "WindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace tarnwick {

WindowController::WindowController(std::function<QWidget*()> makeWindow, QObject* parent)
    : QObject(parent), makeWindow_(std::move(makeWindow)) {}

WindowController::~WindowController() {
    delete window_;
}

void WindowController::show() {
    // A window on its way out (closed, not yet deleted) counts as gone.
    if (!window_ || !window_->isVisible()) {
        window_ = makeWindow_();
        window_->setAttribute(Qt::WA_DeleteOnClose);
        addWindowShortcuts(window_);
        window_->adjustSize();
        if (auto* screen = QGuiApplication::primaryScreen()) {
            auto frame = window_->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void WindowController::close() {
    if (window_) window_->close();
}

void addWindowShortcuts(QWidget* window) {
    auto* close = new QAction(window);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    auto* quit = new QAction(window);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window->addActions({close, quit});
}

} // namespace tarnwick
