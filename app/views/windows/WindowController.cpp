#include "views/windows/WindowController.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace tarnwick {

namespace {
// Left for a window manager's title bar and borders, which are not part of the window's size.
constexpr QSize frameAllowance(16, 48);
} // namespace

WindowController::WindowController(std::function<QWidget*()> makeWindow, QObject* parent)
    : QObject(parent), makeWindow_(std::move(makeWindow)) {}

WindowController::~WindowController() {
    delete window_;
}

void WindowController::setShortcuts(std::vector<WindowShortcut> shortcuts) {
    shortcuts_ = std::move(shortcuts);
}

void WindowController::setScreen(std::function<QScreen*()> screen) {
    screen_ = std::move(screen);
}

QSize WindowController::fitting(const QSize& natural, const QRect& available) {
    return natural.boundedTo(available.size() - frameAllowance);
}

void WindowController::show() {
    // A window on its way out (closed, not yet deleted) counts as gone.
    if (!window_ || !window_->isVisible()) {
        window_ = makeWindow_();
        window_->setAttribute(Qt::WA_DeleteOnClose);
        addWindowShortcuts(window_, shortcuts_);
        window_->installEventFilter(this);
        auto* screen = screen_ ? screen_() : nullptr;
        if (!screen) screen = QGuiApplication::primaryScreen();
        screenOfWindow_ = screen;
        if (screen) {
            const auto available = screen->availableGeometry();
            window_->ensurePolished();
            fit();
            auto frame = window_->frameGeometry();
            frame.moveCenter(available.center());
            window_->move(frame.topLeft());
        } else {
            window_->adjustSize();
        }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void WindowController::fit() {
    if (!window_ || !screenOfWindow_) return;
    // Not resizable: its natural size, or what the screen leaves, where it scrolls.
    const auto size = fitting(window_->sizeHint(), screenOfWindow_->availableGeometry());
    if (size != window_->size() || window_->minimumSize() != window_->maximumSize())
        window_->setFixedSize(size);
}

bool WindowController::eventFilter(QObject* watched, QEvent* event) {
    // Its content changed size: after the layout has done its part, the window follows.
    if (watched == window_ && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &WindowController::fit, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void WindowController::close() {
    if (window_) window_->close();
}

void addWindowShortcuts(QWidget* window, const std::vector<WindowShortcut>& shortcuts) {
    auto* close = new QAction(window);
    close->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)});
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
    for (const auto& [keys, run] : shortcuts) {
        auto* action = new QAction(window);
        action->setShortcut(keys);
        // Queued: quitting or opening another window from inside this one's key event.
        QObject::connect(action, &QAction::triggered, window, run, Qt::QueuedConnection);
        window->addAction(action);
    }
}

} // namespace tarnwick
