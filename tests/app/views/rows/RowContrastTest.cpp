/*
 * Draws server rows, a container row and the panel's footer in one real window, then measures the
 * contrast of their texts from the pixels. The data function crosses two palettes with two hover
 * states, and the test sets the palette for the whole application before it builds a widget. One
 * server is first driven into its "Still running" state through the store, so that notice is
 * measured too. A separate case checks Tint::readable on its own, without any widget.
 */
#include "app/support/FakeStoreServices.h"
#include "model/PortStore.h"
#include "support/TemporaryDirectory.h"
#include "support/TestRecords.h"
#include "views/kit/Tint.h"
#include "views/panel/PanelFooter.h"
#include "views/rows/ContainerRow.h"
#include "views/rows/DetailsLine.h"
#include "views/rows/PortChip.h"
#include "views/rows/RowTrailing.h"
#include "views/rows/ServerRow.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <map>

using namespace tarnwick;

// Every text of a row, drawn for real under a light and a dark palette, stands at least 4.5:1
// against what it is drawn on.
namespace {

// A common dark theme (qt6ct's "darker"): a dark window and a deep blue highlight.
QPalette darkPalette() {
    // The two colours given here are button and window, from which QPalette derives its remaining
    // roles. The calls below then fix the roles that matter for text, in all colour groups at
    // once.
    QPalette p(QColor("#424245"), QColor("#222020"));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Button, QColor("#424245"));
    p.setColor(QPalette::Base, QColor("#3d3d3d"));
    p.setColor(QPalette::Window, QColor("#222020"));
    p.setColor(QPalette::Highlight, QColor("#12608a"));
    p.setColor(QPalette::HighlightedText, QColor("#f9f9f9"));
    return p;
}

// The colour most of an image shows (its background), and the one that stands out from it
// most (the strokes of its text).
double textContrast(const QImage& image) {
    // Alpha is forced to opaque in the key, so pixels that differ only in alpha count as one
    // colour.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = 0;
    // The map runs in ascending colour order and the comparison is strict, so between two equally
    // frequent colours the lower value is the background.
    for (const auto& [rgb, n] : counts)
        if (n > most) std::tie(background, most) = std::pair{rgb, n};
    // 1 is the ratio of a colour against itself, so an image of a single colour, with no text in
    // it, gives 1 and fails the check.
    double best = 1;
    for (const auto& [rgb, n] : counts)
        best = std::max(best, Tint::contrast(QColor::fromRgb(rgb), QColor::fromRgb(background)));
    return best;
}

// The widget as it shows on screen, its parents' backgrounds under it.
QImage shown(QWidget* widget) {
    // The whole window is grabbed and then cut to the widget's place in it, found by mapping the
    // widget's top left corner to window coordinates.
    auto* window = widget->window();
    const auto whole = window->grab().toImage();
    return whole.copy(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
}

} // namespace

class RowContrastTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryDirectory> directory;
    // Keeps its file inside directory. Members are destroyed in reverse order, so declaring it
    // second lets it go first, as cleanup does by hand.
    std::unique_ptr<Preferences> prefs;

private slots:
    void init() {
        directory = std::make_unique<TemporaryDirectory>("tarnwick-contrast");
        prefs = std::make_unique<Preferences>(
            std::make_shared<DefaultsStore>(directory->path() + "/defaults.json"));
    }
    void cleanup() {
        prefs.reset();
        directory.reset();
        // The palette belongs to the application and would otherwise carry over into the next data
        // row or test.
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void everyTextReadsInLightAndDark_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("hovered");
        // Gives four data rows: light and dark at rest, then both again hovered.
        for (const bool hovered : {false, true}) {
            QTest::newRow(hovered ? "light, hovered" : "light")
                << QApplication::style()->standardPalette() << hovered;
            QTest::newRow(hovered ? "dark, hovered" : "dark") << darkPalette() << hovered;
        }
    }

    void everyTextReadsInLightAndDark() {
        QFETCH(QPalette, palette);
        QFETCH(bool, hovered);
        QApplication::setPalette(palette);

        auto web = testServer(10, {3000, 3001, 3002, 3003});
        web.command = "npm run dev";
        web.startDate = timestampFromSeconds(1'800'000'000 - 600);
        auto stubborn = testServer(11, {4000});
        stubborn.command = "python -m http.server";
        auto engine = testServer(12, {2375});
        // The engine gets no ServerRow of its own here; it is in the store because the
        // ContainerRow below takes both the container and its engine.
        engine.containers = {testContainer("c", {8080, 8081})};
        FakeStoreServices fakes;
        fakes.alive = true;
        auto services = fakes.services();
        // Nothing left to send SIGTERM to: stubborn at the first follow-up's last look.
        services.terminate = [](const Server&, const std::vector<Server>&) { return false; };
        PortStore store(*prefs, std::vector<Server>{web, stubborn, engine}, services);
        store.stop(stubborn);
        QTest::qWait(3200); // the stop's follow-up finds it alive: "Still running"
        // Guards the setup: without this state the stubborn row would draw its ordinary details,
        // and the test would pass without having measured the notice.
        QVERIFY(store.stubborn()->contains(11));

        QWidget panel;
        panel.resize(344, 240);
        const RowCallbacks callbacks{[] {}, [](const std::string&) {}, [](auto) {},
                                     [](const std::string&) {}};
        ServerRow webRow(store, web, false, callbacks, &panel);
        ServerRow stubbornRow(store, stubborn, false, callbacks, &panel);
        ContainerRow containerRow(store, engine.containers[0], engine, callbacks, &panel);
        PanelFooter footer([] {}, [] {}, &panel);
        int y = 0;
        // Stacks the widgets by hand, as the panel has no layout. Each takes the height it asks
        // for plus a gap of 2, so a first row 40 high puts the second at y = 42.
        for (QWidget* row :
             {static_cast<QWidget*>(&webRow), static_cast<QWidget*>(&stubbornRow),
              static_cast<QWidget*>(&containerRow), static_cast<QWidget*>(&footer)}) {
            row->setGeometry(0, y, 344, row->sizeHint().height());
            y += row->height() + 2;
        }
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        if (hovered)
            for (auto* row : {&webRow, &stubbornRow}) {
                row->setKeyboardDriven(true);
                row->setFocus(); // the keyboard's row shows what hover shows
            }
        // Lets pending layout and paint events run, so that the visibility and positions read
        // below are settled.
        QApplication::processEvents();

        // Pairs each widget with a name that the failure message prints. Labels that are hidden
        // are left out here, because the loop below requires everything in the list to be visible.
        std::vector<std::pair<QString, QWidget*>> texts;
        for (auto* row : {&webRow, &stubbornRow}) {
            texts.emplace_back("details", row->findChild<DetailsLine*>());
            for (auto* chip : row->trailing()->chips())
                texts.emplace_back(chip->isMain() ? "main chip" : "chip", chip);
            for (auto* label : row->trailing()->findChildren<QLabel*>())
                if (label->isVisible()) texts.emplace_back("overflow", label);
        }
        for (auto* chip : containerRow.trailing()->chips())
            texts.emplace_back("container chip", chip);
        for (auto* label : containerRow.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                texts.emplace_back("container text", label);
        texts.emplace_back("hint", footer.hint());
        for (const auto& [what, widget] : texts) {
            // Also catches a null from findChild before it is drawn.
            QVERIFY(widget && widget->isVisible());
            const double ratio = textContrast(shown(widget));
            // The margin of 0.05 allows for rounding to whole colour channels: with a threshold of
            // 4.5, a ratio of 4.46 passes and 4.44 does not.
            QVERIFY2(ratio >= Tint::textContrast - 0.05,
                     qPrintable(QStringLiteral("%1: %2:1").arg(what).arg(ratio, 0, 'f', 2)));
        }
    }

    void readableMovesOnlyAsFarAsNeeded() {
        // Already readable: kept. Too faint: darkened on light, lightened on dark, to just past
        // 4.5.
        QCOMPARE(Tint::readable(Qt::black, Qt::white), QColor(Qt::black));
        for (const QColor background : {QColor(Qt::white), QColor("#222020")}) {
            // Mid grey at alpha 80 of 255 is faint on both backgrounds: blended over white it
            // comes to about 215 per channel, over the dark one to about 63.
            const auto faint = Tint::readable(QColor(128, 128, 128, 80), background);
            QVERIFY(Tint::contrast(faint, background) >= 4.5);
            // The upper bound shows that the colour was not simply pushed to the extreme, as black
            // on white would give 21.
            QVERIFY(Tint::contrast(faint, background) < 5);
        }
    }
};

QTEST_MAIN(RowContrastTest)
#include "RowContrastTest.moc"
