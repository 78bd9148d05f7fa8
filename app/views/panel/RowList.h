#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tarnwick {

// The panel's rows, one under the other: a list to screen readers, and where the list's keys
// decide which row comes next.
class RowList final : public QWidget {
    Q_OBJECT
public:
    explicit RowList(QWidget* parent = nullptr);

    QVBoxLayout* rows() const { return layout_; }
    // Where Up, Down, Home, End, Page Up and Page Down go from current (-1: none yet) among
    // count rows, page of them at a time.
    static int step(int current, int count, int key, int page);

private:
    QVBoxLayout* layout_;
};

} // namespace tarnwick
