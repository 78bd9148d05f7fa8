#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace tarnwick {

// What a listening process is.
struct ServerKind {
    struct Server {
        bool operator==(const Server&) const = default;
    };
    struct Database {
        bool operator==(const Database&) const = default;
    };
    struct App {
        std::string name;       // the desktop entry's name, else the installation's
        std::string bundlePath; // its desktop entry, AppImage, /opt tree or engine socket
        bool isDevTool = false;
        std::string icon; // a theme icon name or an absolute image path; empty when unknown
        bool operator==(const App&) const = default;
    };
    struct System {
        bool operator==(const System&) const = default;
    };

    std::variant<Server, Database, App, System> value;

    static ServerKind server() { return {Server{}}; }
    static ServerKind database() { return {Database{}}; }
    static ServerKind app(std::string name, std::string bundlePath, bool isDevTool,
                          std::string icon = {}) {
        return {App{std::move(name), std::move(bundlePath), isDevTool, std::move(icon)}};
    }
    static ServerKind system() { return {System{}}; }

    bool isServer() const { return std::holds_alternative<Server>(value); }
    bool isDatabase() const { return std::holds_alternative<Database>(value); }
    bool isSystem() const { return std::holds_alternative<System>(value); }
    const App* app() const { return std::get_if<App>(&value); }

    // The case's name as the command line's JSON writes it.
    std::string_view caseName() const {
        static constexpr std::string_view names[] = {"server", "database", "app", "system"};
        return names[value.index()];
    }

    bool operator==(const ServerKind&) const = default;
};

} // namespace tarnwick
