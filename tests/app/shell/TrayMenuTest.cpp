/*
 * Builds the tray menu from a four-part state and compares the entries, flattened to strings, with
 * the expected list.
 */
#include "shell/TrayMenu.h"

#include <QTest>

using namespace tarnwick;

namespace {

// Writes a separator as "-" and adds " (off)" to a disabled entry, so one list comparison covers
// titles, order, separators and enabled state.
QStringList titles(const std::vector<MenuEntry<TrayAction>>& menu) {
    QStringList out;
    for (const auto& e : menu)
        out << (e.isSeparator() ? QString("-") : e.title + (e.isEnabled ? "" : " (off)"));
    return out;
}

} // namespace

class TrayMenuTest final : public QObject {
    Q_OBJECT

private slots:
    void menuItemForItem() {
        QCOMPARE(titles(TrayMenu::entries({false, std::nullopt, true, true})),
                 (QStringList{"Welcome Guide…", "Check for Updates…", "Settings…", "-",
                              "Quit Tarnwick"}));
        QCOMPARE(titles(TrayMenu::entries({false, std::nullopt, false, true}))[1],
                 QString("Check for Updates… (off)"));
        // Without an updater of its own (a distribution's package) the item is not there at all.
        QCOMPARE(titles(TrayMenu::entries({false, std::nullopt, false, false})),
                 (QStringList{"Welcome Guide…", "Settings…", "-", "Quit Tarnwick"}));
        // A pending update puts its own entry and a separator ahead of the usual ones; with no
        // version known, the title falls back to a general one.
        const auto pending = TrayMenu::entries({true, "2.0", true, true});
        QCOMPARE(titles(pending).mid(0, 3),
                 (QStringList{"Update to Tarnwick 2.0…", "-", "Welcome Guide…"}));
        QCOMPARE(pending[0].action, std::optional(TrayAction::Update));
        QCOMPARE(titles(TrayMenu::entries({true, std::nullopt, true, true}))[0],
                 QString("Update Available…"));
        // The indices count the separator too: Settings is 2, the separator 3 and Quit 4.
        const auto menu = TrayMenu::entries({false, std::nullopt, false, true});
        QCOMPARE(menu[2].shortcut, QString("Ctrl+,"));
        QCOMPARE(menu[4].shortcut, QString("Ctrl+Q"));
    }
};

QTEST_MAIN(TrayMenuTest)
#include "TrayMenuTest.moc"
