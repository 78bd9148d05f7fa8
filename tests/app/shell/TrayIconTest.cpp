#include "shell/CountGlyphs.h"
#include "shell/TrayBackground.h"
#include "shell/TrayIconImage.h"
#include "views/kit/Brand.h"
#include "views/kit/FocusRingStyle.h"
#include "views/kit/Tint.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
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
        // The door alone, drawn from the themed icon, in the ink too.
        const TrayIconImage door{true, std::nullopt, false, {}, QColor(35, 35, 35)};
        const auto drawn = door.draw(22);
        QVERIFY(count(drawn, drawn.rect(), QColor(35, 35, 35), 30) > 40);
        QCOMPARE(count(drawn, drawn.rect(), Qt::white, 100), 0);
        QCOMPARE(TrayIconImage::monochromeInk("ubuntu:GNOME", QPalette(Qt::black, Qt::white)),
                 QColor(Qt::white));
        QPalette dark(Qt::white, Qt::black);
        QCOMPARE(TrayIconImage::monochromeInk("KDE", dark), dark.color(QPalette::WindowText));
    }

    void inkFollowsTheBarNotTheTheme() {
        // The ink stands out on the bar whatever the app's theme: white on dark panels, dark on
        // light ones, and at least 3:1 on the greys between.
        const struct {
            QColor bar;
            bool white;
        } cases[] = {{QColor(0x40, 0x40, 0x40), true},
                     {QColor(0x2e, 0x34, 0x40), true},
                     {QColor(0xf6, 0xf5, 0xf4), false},
                     {QColor(0xdc, 0xdc, 0xdc), false},
                     {QColor(0x30, 0x7b, 0xd2), true}};
        for (const auto& c : cases) {
            const auto ink = TrayIconImage::inkOn(c.bar);
            QCOMPARE(ink == QColor(Qt::white), c.white);
        }
        for (int grey = 0; grey < 256; grey += 5)
            QVERIFY(Tint::contrast(TrayIconImage::inkOn(QColor(grey, grey, grey)),
                                   QColor(grey, grey, grey)) >= Tint::controlContrast);

        // The bar's colour is what most of it is, whatever icons sit on it.
        QImage bar(200, 24, QImage::Format_RGB32);
        bar.fill(QColor(0x40, 0x40, 0x40));
        QPainter painter(&bar);
        painter.fillRect(4, 2, 20, 20, Qt::white);
        painter.fillRect(30, 2, 60, 20, QColor(250, 160, 20));
        painter.end();
        const auto found = TrayBackground::dominant(bar);
        QVERIFY(found);
        QVERIFY(distance(*found, QColor(0x40, 0x40, 0x40)) < 16);
        QVERIFY(!TrayBackground::dominant(QImage()));
    }

    void themedNameOnlyWhereTheThemeHasThePicture() {
        // What a host that takes the icon by name is sent: the door in one colour, open or
        // closed; never the count, the update's dot or the coloured badge, which only the drawn
        // picture shows, nor where the drawn ink was chosen against the bar itself.
        const QColor ink(Qt::white);
        const struct {
            TrayIconImage image;
            const char* name;
        } cases[] = {
            {{true, std::nullopt, false, {}, ink}, "dev.tarnwick.Tarnwick-symbolic"},
            {{false, std::nullopt, false, {}, ink}, "dev.tarnwick.Tarnwick-idle-symbolic"},
            {{true, 0, false, {}, ink}, "dev.tarnwick.Tarnwick-symbolic"},
            {{true, 3, false, {}, ink}, ""},
            {{true, std::nullopt, true, {}, ink}, ""},
            {{true, std::nullopt, false, {}, std::nullopt}, ""},
            {{true, std::nullopt, false, {}, ink, true}, ""}, // ink read off the bar
        };
        for (const auto& c : cases)
            QCOMPARE(c.image.symbolicName(), QString(c.name));
        // The name travels with the drawn picture: Qt sends both to a StatusNotifierItem host.
        const auto icon = cases[0].image.icon(cases[0].name);
        QCOMPARE(icon.name(), QString(cases[0].name));
        QCOMPARE(icon.pixmap(QSize(22, 22), 1.0).toImage(), cases[0].image.draw(22));
        QVERIFY(cases[0].image.icon().name().isEmpty());
    }

    void pushButtonsShowAFocusRingFromTheKeyboard() {
        // Every push button (Settings, Welcome, the phone view's Done, the update window) is
        // drawn by the application's style: with the keyboard's focus it shows a ring in the
        // focus colour; clicked, or without focus, it does not.
        FocusRingStyle style(QStringLiteral("Fusion"));
        QPushButton button(QStringLiteral("Check Now"));
        button.resize(120, 30);
        const auto ringPixels = [&](QStyle::State state, QStyle* by = nullptr) {
            QStyleOptionButton option;
            option.initFrom(&button);
            option.rect = QRect(0, 0, 120, 30);
            option.text = button.text();
            option.state = QStyle::State_Enabled | state;
            QImage image(120, 30, QImage::Format_ARGB32_Premultiplied);
            image.fill(option.palette.color(QPalette::Window));
            QPainter painter(&image);
            (by ? by : &style)->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
            painter.end();
            return count(image, QRect(0, 0, 120, 4), Tint::focus(option.palette), 40);
        };
        QVERIFY(ringPixels(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange) > 60);
        QCOMPARE(ringPixels(QStyle::State_HasFocus), 0);
        QCOMPARE(ringPixels(QStyle::State_None), 0);
        // What the style alone draws is not enough to see.
        std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(ringPixels(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange,
                           plain.get()) < 20);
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
