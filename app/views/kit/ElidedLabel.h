#pragma once

#include <QLabel>

namespace tarnwick {

// A one-line label that gives way when space runs short, shortening its text with an ellipsis
// (in the middle for titles, at the end for commands) instead of clipping it. Its accessible
// name stays the whole text.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
    QColor color_;
};

} // namespace tarnwick
