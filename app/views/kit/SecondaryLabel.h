#pragma once

#include <QLabel>

namespace tarnwick {

// A label in the palette's secondary text colour at a size in points: the windows' captions,
// footers and explanations.
QLabel* secondaryLabel(const QString& text, qreal size, QWidget* parent = nullptr);

} // namespace tarnwick
