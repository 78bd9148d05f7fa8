#include "views/panel/QRCode.h"

#include "support/TemporaryDirectory.h"
#include "tarnwick/net/QrMatrix.h"

#include <QProcess>
#include <QTest>

using namespace tarnwick;

class QRCodeTest final : public QObject {
    Q_OBJECT

    // What a real reader makes of the image.
    static QString decode(const QImage& image) {
        TemporaryDirectory directory("tarnwick-qr");
        const auto file = QString::fromStdString(directory.path() + "/code.png");
        image.save(file);
        QProcess zbar;
        // The bytes as they are: a reader left to itself guesses a legacy encoding for them.
        zbar.start("zbarimg", {"--quiet", "--raw", "-Sbinary", file});
        zbar.waitForFinished(20000);
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }

private slots:
    void decodesBackToTheText() {
        for (const std::string text : {"http://192.168.1.24:5173", "http://10.0.0.7:8080/ä/日本"}) {
            const auto image = QRCode::image(text);
            QVERIFY(image.has_value());
            const auto matrix = QrMatrix::encode(text);
            QCOMPARE(image->width(), QRCode::moduleSize * (matrix->width + 2 * QRCode::quietZone));
            QCOMPARE(image->height(), image->width());
            QCOMPARE(decode(*image), QString::fromStdString(text));
        }
    }

    void sharpModulesAndLevelM() {
        const auto matrix = QrMatrix::encode("http://192.168.1.24:3000");
        QCOMPARE(matrix->width, 25); // version 2 at level M; level L would fit version 1
        const auto image = QRCode::image("http://192.168.1.24:3000");
        // Only black and white, and every 8 × 8 block of one colour.
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                const auto value = qGray(image->pixel(x, y));
                QVERIFY(value == 0 || value == 255);
                QCOMPARE(value, qGray(image->pixel(x / 8 * 8, y / 8 * 8)));
            }
    }

    void tooLongOrEmptyGivesNothing() {
        QVERIFY(!QRCode::image(std::string(8000, 'x')).has_value());
        QVERIFY(!QRCode::image("").has_value());
    }
};

QTEST_MAIN(QRCodeTest)
#include "QRCodeTest.moc"
