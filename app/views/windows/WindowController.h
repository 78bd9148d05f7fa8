#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QScreen;

namespace tarnwick {

// A key and what it does, in every window of the app.
using WindowShortcut = std::pair<QKeySequence, std::function<void()>>;

// One window made on demand: show() builds it when there is none and otherwise brings the same
// one forward; closing it releases it, so the next show() builds it afresh from the state of
// that moment. It opens on the screen it is given, centred, at the size of its whole content and
// never larger than that screen's available area: a window that would be scrolls its content
// instead. As its content grows or shrinks, the window follows.
class WindowController : public QObject {
    Q_OBJECT
public:
    explicit WindowController(std::function<QWidget*()> makeWindow, QObject* parent = nullptr);
    ~WindowController() override;

    // The app's keys each new window gets, besides Ctrl+W and Escape, which close it.
    void setShortcuts(std::vector<WindowShortcut> shortcuts);
    // Where it opens: the screen that holds the tray icon; the primary one without it.
    void setScreen(std::function<QScreen*()> screen);

    void show();
    void close();
    QWidget* window() const { return window_; }

    // The size a window of the given natural size takes on a screen's available area: at most
    // that area, less room for the window manager's frame.
    static QSize fitting(const QSize& natural, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    std::function<QWidget*()> makeWindow_;
    std::vector<WindowShortcut> shortcuts_;
    std::function<QScreen*()> screen_;
    QPointer<QWidget> window_;
    QPointer<QScreen> screenOfWindow_;
};

// Ctrl+W and Escape close the window; the given keys do what they say in it.
void addWindowShortcuts(QWidget* window, const std::vector<WindowShortcut>& shortcuts = {});

} // namespace tarnwick
