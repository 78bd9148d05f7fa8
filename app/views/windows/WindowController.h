#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace tarnwick {

// One window made on demand: show() builds it when there is none and otherwise brings the same
// one forward; closing it releases it, so the next show() builds it afresh from the state of
// that moment.
class WindowController : public QObject {
    Q_OBJECT
public:
    explicit WindowController(std::function<QWidget*()> makeWindow, QObject* parent = nullptr);
    ~WindowController() override;

    void show();
    void close();
    QWidget* window() const { return window_; }

private:
    std::function<QWidget*()> makeWindow_;
    QPointer<QWidget> window_;
};

// Ctrl+W closes the window, Ctrl+Q quits Tarnwick from it.
void addWindowShortcuts(QWidget* window);

} // namespace tarnwick
