#pragma once

#include <QTimer>
#include <QWidget>

namespace tarnwick {

// A small spinning progress indicator, turning only while it is shown.
class Spinner final : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    int step_ = 0;
    QTimer timer_;
};

} // namespace tarnwick
