/*
 * Checks the texts, port chips, controls and menu that ContainerRowContent::make derives from a
 * container record and a second argument of two flags (hovered, then busy) and a network URL. The
 * cases compare the returned values directly, so no row widget or store is involved. Each one
 * changes a few fields of the record and calls make again, because the content is a result worked
 * out from its inputs and does not follow later changes to them.
 */
#include "views/rows/ContainerRowContent.h"

#include "support/TestRecords.h"

#include <QTest>

using namespace tarnwick;

namespace {

// Flattens only the top level: a separator becomes "-", and an entry with a submenu counts as one
// title. That lets a whole menu, order included, be compared with one list.
QStringList titles(const std::vector<RowMenuEntry>& menu) {
    QStringList out;
    for (const auto& e : menu)
        out << (e.isSeparator() ? QString("-") : e.title);
    return out;
}

} // namespace

class ContainerRowContentTest final : public QObject {
    Q_OBJECT

private slots:
    void detailsAndTooltip() {
        auto c = testContainer("abc", {5432});
        c.name = "shop-db-1";
        c.image = "docker.io/library/postgres:16";
        c.composeProject = "shop";
        c.composeService = "db";
        c.status = "Up 2 hours";
        auto content = ContainerRowContent::make(c, {});
        QCOMPARE(content.title, QString("db"));
        QCOMPARE(content.details, QString("shop · postgres:16"));
        QCOMPARE(content.tooltip, QString("shop-db-1 — Up 2 hours"));
        // The engine's status changes by itself: the description holds it, not the name.
        QCOMPARE(content.spoken, QString("db, port 5432, container"));
        QCOMPARE(content.description, QString("shop · postgres:16 · Up 2 hours"));

        // Without compose names the title falls back to the container's own name and the details
        // lose their project part. An empty status also drops the dash from the tooltip.
        c.composeProject.reset();
        c.composeService.reset();
        c.status.clear();
        content = ContainerRowContent::make(c, {});
        QCOMPARE(content.title, QString("shop-db-1"));
        QCOMPARE(content.details, QString("postgres:16"));
        QCOMPARE(content.tooltip, QString("shop-db-1"));

        // Between two states, or as last listed by an engine that did not answer: said so.
        c.state = "stopping";
        QCOMPARE(ContainerRowContent::make(c, {}).details, QString("postgres:16 · stopping"));
        c.state = "paused";
        c.isCurrent = false;
        content = ContainerRowContent::make(c, {});
        QCOMPARE(content.details, QString("postgres:16 · paused · as last listed"));
        QVERIFY(content.spoken.contains("as last listed"));
    }

    void hoverAndBusy() {
        const auto c = testContainer("abc", {8080, 8081, 8082, 8083});
        // At rest three of the four ports get a chip and the fourth is counted: 3 + 1 = 4.
        auto content = ContainerRowContent::make(c, {false, false, {}});
        QCOMPARE(content.chips.chips.size(), 3u);
        QVERIFY(content.chips.chips[0].isMain && !content.chips.chips[1].isMain);
        QCOMPARE(content.chips.overflow, 1);
        QVERIFY(!content.showsCopy);
        QCOMPARE(content.stop, StopControl::None);

        // Hover needs room for the copy and stop controls, so one chip stays and the overflow
        // takes the rest: 1 + 3 = 4.
        content = ContainerRowContent::make(c, {true, false, {}});
        QCOMPARE(content.chips.chips.size(), 1u);
        QCOMPARE(content.chips.overflow, 3);
        QVERIFY(content.showsCopy);
        QCOMPARE(content.stop, StopControl::StopButton);

        content = ContainerRowContent::make(c, {true, true, {}}); // stopping or restarting
        QVERIFY(!content.showsCopy);
        QCOMPARE(content.stop, StopControl::Spinner);
        QCOMPARE(content.iconOpacity, 0.4);
        QCOMPARE(content.textOpacity, 0.5);
        QCOMPARE(content.chips.chips.size(), 1u); // its chips still work
    }

    void menuItemForItem() {
        auto one = testContainer("abc", {8080});
        one.name = "web-1";
        one.composeService = "web";
        QCOMPARE(titles(ContainerRowContent::make(one, {}).menu),
                 (QStringList{"Open in Browser", "Copy URL", "Copy Container Name", "-",
                              "Hide :8080", "-", "Restart Container", "Stop Container"}));

        auto two = testContainer("def", {8080, 9090});
        two.name = "api-1";
        const auto menu =
            ContainerRowContent::make(two, {false, false, "http://192.168.1.24:8080"}).menu;
        // A second port turns the single hide item into a submenu and adds Open Port. The network
        // URL adds the two entries after Copy URL.
        QCOMPARE(titles(menu),
                 (QStringList{"Open in Browser", "Open Port", "Copy URL", "Copy Network URL",
                              "Open on Your Phone…", "Copy Container Name", "-", "Hide Port", "-",
                              "Restart Container", "Stop Container"}));
        // The indices below follow the list above, counted from 0 with separators included, so an
        // entry added near the top shifts them.
        QCOMPARE(menu[3].text, std::string("http://192.168.1.24:8080"));
        QCOMPARE(menu[5].text, std::string("api-1")); // the engine's name, not the title
        QCOMPARE(menu[1].submenu.size(), 2u);
    }
};

QTEST_MAIN(ContainerRowContentTest)
#include "ContainerRowContentTest.moc"
