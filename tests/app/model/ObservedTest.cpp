#include "model/Observed.h"

#include <QTest>
#include <string>
#include <utility>
#include <vector>

using namespace tarnwick;

namespace {

class Model final : public ObservableObject {
public:
    Observed<int> count{this, 0};
    Observed<std::string> name{this, "a"};
};

} // namespace

class ObservedTest final : public QObject {
    Q_OBJECT

private slots:
    void subscribersGetTheValueOnceItIsStored() {
        Model model;
        std::vector<std::pair<int, int>> seen; // the value handed over, and get() at that moment
        model.count.subscribe(this,
                              [&](int value) { seen.emplace_back(value, model.count.get()); });
        model.count.set(5);
        model.count.set(5); // unchanged: still handed over
        QCOMPARE(seen, (std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {5, 5}}));

        int later = 0;
        model.name.onAssigned(this, [&] { ++later; });
        QCOMPARE(later, 0); // no current value for onAssigned
        model.name.set("b");
        QCOMPARE(later, 1);
    }

    void changedComesOncePerTurnWithEveryValueOfTheTurnInPlace() {
        Model model;
        std::vector<std::pair<int, std::string>> seen;
        connect(&model, &ObservableObject::changed, this, [&] {
            seen.emplace_back(model.count.get(), model.name.get());
            if (model.count.get() == 2) model.count.set(3); // a handler's own assignment
        });
        model.count.set(1);
        model.name.set("b");
        model.count.set(2);
        QVERIFY(seen.empty()); // not while the turn still assigns
        QCoreApplication::processEvents();
        QCOMPARE(seen, (std::vector<std::pair<int, std::string>>{{2, "b"}}));
        QCoreApplication::processEvents(); // the handler's assignment makes a turn of its own
        QCOMPARE(seen.size(), 2u);
        QCOMPARE(seen.back(), (std::pair<int, std::string>{3, "b"}));
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 2u);

        model.count.set(3); // unchanged: still a change notice
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 3u);
    }
};

QTEST_GUILESS_MAIN(ObservedTest)
#include "ObservedTest.moc"
