#pragma once

#include "views/rows/RowChip.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tarnwick {

class PortChip;
class Spinner;
class SymbolButton;

// The controls at the end of a row: the copy button, the port chips with the overflow count,
// and the stop control (spinner, stop button or "Force Stop").
class RowTrailing final : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool showsCopy = false;
        QString copyLabel;
        bool isCopied = false;
        RowChips chips;
        StopControl stop = StopControl::None;
        bool operator==(const State&) const = default;
    };
    struct Actions {
        std::function<void()> onCopy;
        std::function<void(std::uint16_t)> onChip;
        std::function<void()> onStop;
        std::function<void()> onForceStop;
    };

    RowTrailing(const QString& stopLabel, Actions actions, QWidget* parent = nullptr);

    // fade: the copy and stop buttons fade in and out instead of appearing at once.
    void show(const State& state, bool fade);
    const State& state() const { return state_; }
    SymbolButton* copyButton() const { return copy_; }
    SymbolButton* stopButton() const { return stop_; }
    QPushButton* forceStopButton() const { return forceStop_; }
    // The chips shown now, left to right.
    const std::vector<PortChip*>& chips() const { return chips_; }
    // Every control shown now, left to right: where the arrow keys move along the row.
    std::vector<QWidget*> controls() const;

private:
    void setChips(const RowChips& chips);
    static void reveal(SymbolButton* button, bool shown, bool fade);

    Actions actions_;
    State state_;
    QHBoxLayout* layout_;
    QHBoxLayout* chipLayout_;
    SymbolButton* copy_;
    std::vector<PortChip*> pool_;  // every chip made so far, in layout order
    std::vector<PortChip*> chips_; // the first of them, shown
    QLabel* overflow_;
    Spinner* spinner_;
    SymbolButton* stop_;
    QPushButton* forceStop_;
    bool isFirstShow_ = true;
};

} // namespace tarnwick
