#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <optional>

namespace tarnwick {

// A server row's details line: a lead text (the command, or a notice such as "Stopping…"), then
// "·" and the uptime, then the network symbol. When room runs short the lead text gives way
// first, then the uptime; the line never asks for more width than the panel has.
class DetailsLine final : public QWidget {
    Q_OBJECT
public:
    struct Content {
        std::optional<QString> lead;
        bool isWarning = false; // the lead in orange
        std::optional<QString> uptime;
        bool showsNetworkSymbol = false;
        qreal opacity = 1.0;
        bool operator==(const Content&) const = default;
    };
    static constexpr int spacing = 5;
    static constexpr int symbolSize = 10;

    explicit DetailsLine(QWidget* parent = nullptr);

    void setContent(const Content& content);
    // Where each part is drawn at the current width; empty rectangles for parts not shown.
    struct Layout {
        QRect lead, dot, uptime, symbol;
        QString leadText, uptimeText;
    };
    Layout layoutFor(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Content content_;
};

} // namespace tarnwick
