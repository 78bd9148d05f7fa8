#pragma once

#include "PortStoreServices.h"

#include <QString>
#include <QUrl>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// Store services for the panel's tests: scans return the list the test set last, and what the
// store asks of the desktop and of stopping is recorded rather than done.
struct ScriptedScans {
    std::mutex mutex;
    std::vector<Server> list;
    std::optional<std::string> networkAddress;
    std::vector<QString> opened, copied;
    std::vector<pid_t> stopped, killed;

    void set(std::vector<Server> servers) {
        std::lock_guard lock(mutex);
        list = std::move(servers);
    }
    void clearRecords() {
        opened.clear();
        copied.clear();
        stopped.clear();
        killed.clear();
    }
    PortStoreServices services() {
        auto s = PortStoreServices::system();
        s.scan = [this](const std::string&, bool) {
            std::lock_guard lock(mutex);
            return list;
        };
        s.networkAddress = [this] { return networkAddress; };
        s.stop = [this](const Server& server, const std::vector<Server>&) {
            stopped.push_back(server.pid);
            return true;
        };
        s.forceStop = [this](const Server& server) {
            killed.push_back(server.pid);
            return true;
        };
        s.desktop = Desktop{[this](const QUrl& url) { opened.push_back(url.toString()); },
                            [this](const QString& text) { copied.push_back(text); },
                            [](const QString&) {}, [](const QString&) {}};
        return s;
    }
};

} // namespace tarnwick
