#pragma once

#include <QLineEdit>

namespace tarnwick {

// Where typing narrows the panel's list. Escape empties it first; Down and Return hand the
// keyboard back to the list.
class FilterField final : public QLineEdit {
    Q_OBJECT
public:
    explicit FilterField(QWidget* parent = nullptr);

signals:
    // Down, or Return (which also opens the first row that is left).
    void toList(bool open);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void tint();

    bool isTinting_ = false;
};

} // namespace tarnwick
