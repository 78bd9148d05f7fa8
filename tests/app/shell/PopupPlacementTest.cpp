#include "shell/PopupPlacement.h"

#include <QTest>

using namespace tarnwick;

class PopupPlacementTest final : public QObject {
    Q_OBJECT

private slots:
    void popupPlacement() {
        const QRect screen(0, 0, 1280, 800);
        const QSize popup(362, 300);
        const int gap = PopupPlacement::gap;
        const auto point = [](int x, int y) { return QRect(x, y, 1, 1); };
        struct Case {
            const char* what;
            QRect bar;
            QRect target; // the icon, or the clicked point
            QPoint expected;
        };
        // A bar along each edge with the icon at either end: flush against the bar's inner
        // edge, never over the bar or the icon, whatever corner the icon is in.
        const Case onBars[] = {
            {"top bar, click at the left end", {0, 0, 1280, 27}, point(12, 12), {12, 27}},
            {"top bar, click at the right end",
             {0, 0, 1280, 27},
             point(1268, 12),
             {1269 - 362, 27}},
            {"top bar, icon at the left end", {0, 0, 1280, 27}, {2, 2, 22, 22}, {2, 27}},
            {"bottom bar, icon at the left end", {0, 773, 1280, 27}, {2, 775, 22, 22}, {2, 473}},
            {"bottom bar, click at the right end",
             {0, 773, 1280, 27},
             point(1270, 790),
             {1271 - 362, 473}},
            {"left bar, click at the top end", {0, 0, 27, 800}, point(12, 12), {27, 12}},
            {"left bar, icon at the bottom end", {0, 0, 27, 800}, {2, 776, 22, 22}, {27, 498}},
            {"right bar, icon at the top end",
             {1253, 0, 27, 800},
             {1255, 2, 22, 22},
             {1253 - 362, 2}},
            {"right bar, click at the bottom end",
             {1253, 0, 27, 800},
             point(1266, 790),
             {1253 - 362, 491}},
            {"a short bar in the top right corner",
             {1232, 0, 48, 24},
             {1256, 0, 24, 24},
             {1280 - 362, 24}},
            {"a one-icon bar in the top left corner", {0, 0, 24, 24}, {0, 0, 24, 24}, {0, 24}},
        };
        for (const auto& c : onBars)
            QVERIFY2(PopupPlacement::place(PopupPlacement::fromBar(c.bar, c.target, screen), popup,
                                           screen) == c.expected,
                     c.what);

        // Without a bar: the icon's own edge, away from the screen edge it is near; top and
        // bottom first at a corner, and a gap, as the bar around it is unknown.
        const Case icons[] = {
            {"icon at the top right", {}, {1257, 1, 22, 22}, {1279 - 362, 23 + gap}},
            {"icon in a bottom panel", {}, {600, 776, 22, 22}, {600, 776 - gap - 300}},
            {"icon in the top left corner", {}, {2, 2, 22, 22}, {2, 24 + gap}},
            {"click in the top right corner", {}, point(1268, 12), {1269 - 362, 13 + gap}},
            {"icon on the left edge", {}, {0, 300, 30, 22}, {30 + gap, 300}},
            {"icon on the right edge, low", {}, {1250, 700, 30, 22}, {1250 - gap - 362, 722 - 300}},
        };
        for (const auto& c : icons)
            QVERIFY2(PopupPlacement::place(PopupPlacement::fromIcon(c.target, screen), popup,
                                           screen) == c.expected,
                     c.what);

        const auto middle = PopupPlacement::fromIcon({600, 300, 22, 22}, screen);
        // Taller than the room below and above: kept inside, top edge first.
        QCOMPARE(PopupPlacement::place(middle, QSize(362, 900), screen).y(), 0);
        // No room below: flipped above.
        QCOMPARE(PopupPlacement::place(middle, QSize(362, 250), QRect(0, 0, 1280, 500)).y(),
                 300 - gap - 250);
        // A panel that reserves the top 30 pixels.
        const QRect below(0, 30, 1280, 770);
        QVERIFY(
            PopupPlacement::place(PopupPlacement::fromIcon({10, 5, 22, 22}, screen), popup, below)
                .y() >= 30);
        // The room it may take: what is left under a top bar, or beside a side bar.
        QCOMPARE(PopupPlacement::room(
                     PopupPlacement::fromBar({0, 0, 1280, 27}, point(12, 12), screen), screen),
                 QSize(1280, 800 - 27));
        QCOMPARE(PopupPlacement::room(PopupPlacement::fromIcon({0, 300, 30, 22}, screen), screen),
                 QSize(1280 - 30 - gap, 800));
        // Two screens side by side: the right one's own edges count.
        const QRect right(1280, 0, 1024, 600);
        QCOMPARE(PopupPlacement::place(
                     PopupPlacement::fromBar({1280, 0, 1024, 24}, {2280, 1, 22, 22}, right), popup,
                     right),
                 QPoint(2302 - 362, 24));
    }
};

QTEST_MAIN(PopupPlacementTest)
#include "PopupPlacementTest.moc"
