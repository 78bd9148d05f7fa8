#include "shell/TrayBar.h"

#include "shell/BarColour.h"
#include "shell/PopupPlacement.h"

#include <QTest>

using namespace tarnwick;

class TrayBarTest final : public QObject {
    Q_OBJECT

private slots:
    void anchorWithoutABarFound() {
        // A panel that reserves the top 30 pixels and was not found on the X server: the
        // available area's edge stands for the bar's.
        const QRect screen(0, 0, 1280, 800);
        const QRect available(0, 30, 1280, 770);
        const auto anchor = TrayBar::anchor(QRect(12, 12, 1, 1), std::nullopt, available, screen);
        QCOMPARE(PopupPlacement::place(anchor, QSize(362, 300), available), QPoint(12, 30));
        // A bar that does not hold the click is not the tray's.
        const auto elsewhere =
            TrayBar::anchor(QRect(1268, 12, 1, 1), QRect(0, 700, 1280, 100), screen, screen);
        QCOMPARE(elsewhere.side, PopupPlacement::Side::Below);
    }

    void barColourIsReadOncePerPlace() {
        // Reading grabs the screen: a redraw for a new count must not read again.
        int reads = 0;
        BarColour colour([&](const std::optional<QRect>& target) -> std::optional<QColor> {
            ++reads;
            return target ? QColor(Qt::black) : QColor(Qt::white);
        });
        const QRect icon(1200, 4, 22, 22);
        for (int redraw = 0; redraw < 5; ++redraw)
            QCOMPARE(colour.at(icon), QColor(Qt::black));
        QCOMPARE(reads, 1);
        QCOMPARE(colour.at(std::nullopt), QColor(Qt::white)); // the icon went elsewhere
        QCOMPARE(reads, 2);
        colour.forget(); // the host placed the icon
        colour.at(std::nullopt);
        QCOMPARE(reads, 3);
    }
};

QTEST_MAIN(TrayBarTest)
#include "TrayBarTest.moc"
