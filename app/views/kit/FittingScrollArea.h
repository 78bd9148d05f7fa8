#pragma once

#include <QScrollArea>

namespace tarnwick {

// A frameless scroll area that asks for its content's whole size, also as that size changes: a
// window built around it takes its natural size where the screen has room, and scrolls where it
// does not, with the thin overlay scroll bar of the panel.
class FittingScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget* content, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Never wider than the content, as a scroll area with room for bars would ask to be.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tarnwick
