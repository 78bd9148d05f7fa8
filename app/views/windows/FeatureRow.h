#pragma once

#include <QWidget>

namespace tarnwick {

// One feature of the welcome window: a badge with its symbol, a title and a sentence.
class FeatureRow final : public QWidget {
    Q_OBJECT
public:
    FeatureRow(const QString& symbol, const QString& title, const QString& text,
               QWidget* parent = nullptr);
};

} // namespace tarnwick
