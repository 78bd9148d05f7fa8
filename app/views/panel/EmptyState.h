#pragma once

#include <QWidget>

namespace tarnwick {

// What the panel shows when nothing is listed: a closed door and how to get something listed.
class EmptyState final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(QWidget* parent = nullptr);
};

} // namespace tarnwick
