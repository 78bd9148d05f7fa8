#include "Brand.h"
#include "CountGlyphs.h"
#include "TrayIconImage.h"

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

} // namespace

class TrayIconTest final : public QObject {
    Q_OBJECT

private slots:
    void drawnAtTheSizeAskedWithCountDotAndDoor() {
        const QColor accent(10, 132, 255);
        const TrayIconImage plain{true, std::nullopt, false, accent, std::nullopt};
        const TrayIconImage counted{true, 7, false, accent, std::nullopt};
        const TrayIconImage dotted{true, std::nullopt, true, accent, std::nullopt};
        for (const int size : {16, 22, 24, 32, 44, 48}) {
            // Drawn at the very size a host asks for, not scaled from another.
            QCOMPARE(counted.icon().pixmap(QSize(size, size), 1.0).size(), QSize(size, size));
            const auto a = plain.draw(size);
            const auto b = counted.draw(size);
            const auto c = dotted.draw(size);
            // The number fills the badge: white strokes over more than half its height.
            int top = size;
            int bottom = -1;
            for (int y = 0; y < size; ++y)
                for (int x = size / 4; x < size * 3 / 4; ++x)
                    if (distance(b.pixelColor(x, y), Qt::white) < 120 &&
                        b.pixelColor(x, y).alpha() > 200) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            QVERIFY2(bottom - top + 1 >= size / 2, qPrintable(QString::number(size)));
            // The dot in the accent colour in the top-right corner, 6/22 of the side.
            const int d = size * 6 / 22;
            QVERIFY(count(c, QRect(size - d, 0, d, d), accent, 60) >= 1);
            QCOMPARE(count(a, QRect(size - d, 0, d, d), accent, 60), 0);
        }
        // Open: the brand's amber; closed: no amber at all.
        const auto open = plain.draw(24);
        auto closedImage = plain;
        closedImage.isOpen = false;
        const auto closed = closedImage.draw(24);
        QVERIFY(count(open, QRect(2, 2, 6, 6), Brand::serverColors()[0], 80) > 5);
        QCOMPARE(count(closed, QRect(0, 0, 24, 24), Brand::serverColors()[0], 80), 0);
        auto four = counted;
        four.count = 4;
        QVERIFY(!(counted == four));
    }

    void monochromeIsOneColour() {
        for (const QColor ink : {QColor(Qt::white), QColor(35, 35, 35)}) {
            const TrayIconImage image{true, 12, true, QColor(10, 132, 255), ink};
            const auto drawn = image.draw(22);
            int inked = 0;
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 22; ++x) {
                    const auto pixel = drawn.pixelColor(x, y);
                    if (pixel.alpha() < 30) continue;
                    QVERIFY2(distance(pixel, ink) < 60, qPrintable(pixel.name()));
                    ++inked;
                }
            QVERIFY(inked > 40); // the badge's outline and the number
        }
        QCOMPARE(TrayIconImage::monochromeInk("ubuntu:GNOME", QPalette(Qt::black, Qt::white)),
                 QColor(Qt::white));
        QPalette dark(Qt::white, Qt::black);
        QCOMPARE(TrayIconImage::monochromeInk("KDE", dark), dark.color(QPalette::WindowText));
    }

    void countText() {
        QCOMPARE(TrayIconImage::countText(7), QString("7"));
        QCOMPARE(TrayIconImage::countText(99), QString("99"));
        QCOMPARE(TrayIconImage::countText(100), QString("99+"));
        // Three characters still fit inside the icon.
        const auto image = TrayIconImage{true, 250, false, {}, std::nullopt}.draw(16);
        QCOMPARE(image.size(), QSize(16, 16));
    }

    void everyDigitReadsApartAtSixteenPixels() {
        // A one-digit count at 16 px, digit by digit: each shows white strokes, and no two
        // digits come out as the same picture.
        std::vector<QImage> digits;
        for (int n = 0; n <= 9; ++n) {
            const auto image =
                TrayIconImage{true, n == 0 ? 10 : n, false, {}, std::nullopt}.draw(16);
            const QRect middle(3, 3, 10, 10);
            QVERIFY2(count(image, middle, Qt::white, 120) >= 6, qPrintable(QString::number(n)));
            digits.push_back(image.copy(middle));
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
            // A contact sheet to look at, enlarged: at 16, 22, 24 and 32 pixels, the door, counts
            // 1 to 12, 42 and 99+, on a dark and a light panel; then the same in monochrome.
            const int counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 42, 250};
            const int sizes[] = {16, 22, 24, 32};
            const int cell = 68;
            QImage sheet(13 * cell, 16 * cell, QImage::Format_ARGB32_Premultiplied);
            sheet.fill(QColor(60, 60, 60));
            QPainter painter(&sheet);
            painter.fillRect(QRect(0, 4 * cell, sheet.width(), 4 * cell), QColor(236, 236, 236));
            painter.fillRect(QRect(0, 12 * cell, sheet.width(), 4 * cell), QColor(236, 236, 236));
            for (int block = 0; block < 4; ++block)
                for (int row = 0; row < 4; ++row)
                    for (int col = 0; col < 13; ++col) {
                        TrayIconImage image{counts[col] > 0 || col == 0, std::nullopt, col == 12,
                                            QColor(10, 132, 255), std::nullopt};
                        if (counts[col] > 0) image.count = counts[col];
                        if (block >= 2)
                            image.monochrome = block == 2 ? QColor(Qt::white) : QColor(40, 40, 40);
                        painter.drawImage(
                            QRect(col * cell + 2, (block * 4 + row) * cell + 2, cell - 4, cell - 4),
                            image.draw(sizes[row]));
                    }
            painter.end();
            QDir().mkpath(dir);
            QVERIFY(sheet.save(dir + "/tray-counts.png"));
        }
    }
};

QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
