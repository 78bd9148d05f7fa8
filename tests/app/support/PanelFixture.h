#pragma once

#include "app/support/FakeStoreServices.h"
#include "model/PortStore.h"
#include "model/Preferences.h"
#include "support/TemporaryDirectory.h"
#include "views/panel/PanelView.h"

#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// The panel over a store whose scans the test scripts, with settings of its own for each test.
// A test class derives from it after QObject, opens it in init() and closes it in cleanup().
class PanelFixture {
protected:
    std::unique_ptr<TemporaryDirectory> directory;
    FakeStoreServices fakes;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<PortStore> store;
    std::unique_ptr<PanelView> panel;
    int settingsCalls = 0; // the panel's Settings button

    // A store and a panel, not shown yet; scans find nothing until scan() says otherwise.
    void open(const std::string& name, std::optional<std::string> lanAddress = std::nullopt) {
        directory = std::make_unique<TemporaryDirectory>(name);
        fakes.reset();
        fakes.address = std::move(lanAddress);
        settingsCalls = 0;
        prefs = std::make_unique<Preferences>(
            std::make_shared<DefaultsStore>(directory->path() + "/defaults.json"));
        store = std::make_unique<PortStore>(*prefs, std::nullopt, fakes.services());
        panel = std::make_unique<PanelView>(
            *store, *prefs, [this] { ++settingsCalls; }, [] {});
    }
    // The panel goes before the store it reads, the store before its settings.
    void close() {
        panel.reset();
        store.reset();
        prefs.reset();
        directory.reset();
    }
    // One scan that finds servers, and the panel's pass over it.
    void scan(std::vector<Server> servers) {
        fakes.set(std::move(servers));
        store->refresh();
        QTRY_VERIFY(!store->isScanning());
        QApplication::processEvents();
    }
};

} // namespace tarnwick
