#include "Brand.h"
#include "CountGlyphs.h"
#include "PopupPlacement.h"
#include "TrayIconImage.h"
#include "TrayMenu.h"

#include <QDir>
#include <QPainter>
#include <QTest>

using namespace tarnwick;

namespace {

int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// How many pixels of a region are near a colour.
int count(const QImage& image, const QRect& region, QColor color, int tolerance = 40) {
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixelColor(x, y).alpha() > 200 &&
                distance(image.pixelColor(x, y), color) < tolerance)
                ++n;
    return n;
}

QStringList titles(const std::vector<MenuEntry<TrayAction>>& menu) {
    QStringList out;
    for (const auto& e : menu)
        out << (e.isSeparator() ? QString("-") : e.title + (e.isEnabled ? "" : " (off)"));
    return out;
}

} // namespace

class TrayIconTest final : public QObject {
    Q_OBJECT

private slots:
    void badgeCountAndDotAtEverySize() {
        const QColor accent(10, 132, 255);
        for (const int size : {16, 22, 24}) {
            TrayIconImage plain{true, std::nullopt, false, accent};
            TrayIconImage counted{true, 7, false, accent};
            TrayIconImage dotted{true, std::nullopt, true, accent};
            const auto a = plain.draw(size);
            const auto b = counted.draw(size);
            const auto c = dotted.draw(size);
            QCOMPARE(a.size(), QSize(size, size));
            const QRect quarter(size / 2, size / 2, size / 2, size / 2);
            // The count's dark pill takes the bottom right; white digits sit on it.
            QVERIFY2(count(b, quarter, QColor(28, 28, 30)) > size * size / 20,
                     qPrintable(QString::number(size)));
            QCOMPARE(count(a, quarter, QColor(28, 28, 30)), 0);
            // The dot in the accent colour in the top-right corner, 6/22 of the side.
            const int d = size * 6 / 22;
            QVERIFY(count(c, QRect(size - d, 0, d, d), accent, 60) >= 1);
            QCOMPARE(count(a, QRect(size - d, 0, d, d), accent, 60), 0);
        }
        // Open: the brand's amber; closed: no amber at all.
        const auto open = TrayIconImage{true, {}, false, accent}.draw(24);
        const auto closed = TrayIconImage{false, {}, false, accent}.draw(24);
        QVERIFY(count(open, QRect(2, 2, 6, 6), Brand::serverColors()[0], 80) > 5);
        QCOMPARE(count(closed, QRect(0, 0, 24, 24), Brand::serverColors()[0], 80), 0);
        QVERIFY(!(TrayIconImage{true, 3, false, accent} == TrayIconImage{true, 4, false, accent}));
    }

    void countText() {
        QCOMPARE(TrayIconImage::countText(7), QString("7"));
        QCOMPARE(TrayIconImage::countText(99), QString("99"));
        QCOMPARE(TrayIconImage::countText(100), QString("99+"));
        // Three characters still fit inside the icon.
        const auto image = TrayIconImage{true, 250, false, {}}.draw(16);
        QCOMPARE(image.size(), QSize(16, 16));
    }

    void everyDigitReadsApartAtSixteenPixels() {
        // The pill of a one-digit count at 16 px, digit by digit: each shows white strokes, and
        // no two digits come out as the same picture.
        std::vector<QImage> digits;
        for (int n = 0; n <= 9; ++n) {
            const auto image = TrayIconImage{true, n == 0 ? 10 : n, false, {}}.draw(16);
            const QRect pill(5, 5, 11, 11);
            QVERIFY2(count(image, pill, Qt::white, 120) >= 4, qPrintable(QString::number(n)));
            digits.push_back(image.copy(pill));
        }
        for (std::size_t a = 0; a < digits.size(); ++a)
            for (std::size_t b = a + 1; b < digits.size(); ++b)
                QVERIFY2(digits[a] != digits[b], qPrintable(QString("%1 %2").arg(a).arg(b)));
        // Strokes stay inside the advance they claim; "+" is narrower than a digit.
        for (const auto* text : {"0", "7", "42", "99+"}) {
            const auto bounds = CountGlyphs::path(text, 10).boundingRect();
            QVERIFY(bounds.left() >= -0.01 && bounds.top() >= -0.01 && bounds.bottom() <= 10.01);
            QVERIFY(bounds.right() <= CountGlyphs::width(text, 10) + 0.01);
        }
        QVERIFY(CountGlyphs::width("+", 10) < CountGlyphs::width("8", 10));
        QVERIFY(CountGlyphs::path("x", 10).isEmpty());
        if (const auto dir = qEnvironmentVariable("TARNWICK_ARTIFACTS"); !dir.isEmpty()) {
            // A contact sheet to look at: counts 1 to 12 and 99+ at each tray size, enlarged.
            QImage sheet(13 * 52, 3 * 52, QImage::Format_ARGB32_Premultiplied);
            sheet.fill(QColor(60, 60, 60));
            QPainter painter(&sheet);
            const int counts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 42, 86, 250};
            const int sizes[] = {16, 22, 24};
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 13; ++col)
                    painter.drawImage(QRect(col * 52 + 2, row * 52 + 2, 48, 48),
                                      TrayIconImage{true, counts[col], false, {}}.draw(sizes[row]));
            painter.end();
            QDir().mkpath(dir);
            QVERIFY(sheet.save(dir + "/tray-counts.png"));
        }
    }

    void menuItemForItem() {
        QCOMPARE(titles(TrayMenu::entries({false, std::nullopt, true})),
                 (QStringList{"Welcome Guide…", "Check for Updates…", "Settings…", "-",
                              "Quit Tarnwick"}));
        QCOMPARE(titles(TrayMenu::entries({false, std::nullopt, false}))[1],
                 QString("Check for Updates… (off)"));
        const auto pending = TrayMenu::entries({true, "2.0", true});
        QCOMPARE(titles(pending).mid(0, 3),
                 (QStringList{"Update to Tarnwick 2.0…", "-", "Welcome Guide…"}));
        QCOMPARE(pending[0].action, std::optional(TrayAction::Update));
        QCOMPARE(titles(TrayMenu::entries({true, std::nullopt, true}))[0],
                 QString("Update Available…"));
        const auto menu = TrayMenu::entries({});
        QCOMPARE(menu[2].shortcut, QString("Ctrl+,"));
        QCOMPARE(menu[4].shortcut, QString("Ctrl+Q"));
    }

    void popupPlacement() {
        const QRect screen(0, 0, 1280, 800);
        const QSize popup(362, 300);
        struct Case {
            QRect anchor;
            QPoint expected;
        };
        const Case cases[] = {
            // An icon at the top right: below it, pushed left to stay on screen.
            {QRect(1257, 1, 22, 22), QPoint(1280 - 362, 23 + PopupPlacement::gap)},
            // An icon in a bottom panel: above it.
            {QRect(600, 776, 22, 22), QPoint(610 - 181, 776 - PopupPlacement::gap - 300)},
            // Near the left edge: pushed right.
            {QRect(2, 2, 22, 22), QPoint(0, 24 + PopupPlacement::gap)},
            // A click point with no icon area (StatusNotifierItem).
            {QRect(QPoint(640, 10), QSize(1, 1)), QPoint(640 - 181, 11 + PopupPlacement::gap)},
        };
        for (const auto& c : cases)
            QCOMPARE(PopupPlacement::place(c.anchor, popup, screen), c.expected);
        // Taller than the room below and above: kept inside, top edge first.
        QCOMPARE(PopupPlacement::place(QRect(600, 300, 22, 22), QSize(362, 900), screen).y(), 0);
        // A panel that reserves the top 30 pixels.
        QVERIFY(PopupPlacement::place(QRect(10, 5, 22, 22), popup, QRect(0, 30, 1280, 770)).y() >=
                30);
    }
};

QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
