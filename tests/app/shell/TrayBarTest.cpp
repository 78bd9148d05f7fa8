#include "shell/TrayBar.h"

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
};

QTEST_MAIN(TrayBarTest)
#include "TrayBarTest.moc"
