#pragma once

#include <QImage>
#include <QWidget>

namespace tarnwick {

// A QR code drawn at a fixed size on a white rounded card, its modules kept sharp.
class QrView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int codeSide = 170;
    static constexpr int padding = 10;

    explicit QrView(QImage image, QWidget* parent = nullptr);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace tarnwick
