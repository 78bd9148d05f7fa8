#pragma once

#include "support/TemporaryDirectory.h"
#include "tarnwick/scan/ProcRoot.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

// A /proc tree written by the test: processes with a start time and descriptors, and the
// listening sockets in net/tcp. What the kernel will not do on demand (give an exited process's
// pid to a new one) is one rename away here.
class FakeProc final {
public:
    FakeProc() {
        std::ofstream(path("stat")) << "cpu 0 0 0 0\nbtime 1700000000\n";
        std::filesystem::create_directories(path("net"));
        std::ofstream(path("net/tcp6")) << "header\n";
        writeSockets();
    }

    const tarnwick::ProcRoot& root() {
        if (!root_) root_ = std::make_unique<tarnwick::ProcRoot>(directory_.path());
        return *root_;
    }

    // A process of the test's user; arguments, when given, are its command line, and executable
    // its exe link.
    void start(pid_t pid, unsigned long long startTicks, pid_t parent = 1,
               const std::vector<std::string>& arguments = {}, const std::string& executable = {}) {
        const auto dir = path(std::to_string(pid));
        std::filesystem::create_directories(dir + "/fd");
        std::ofstream(dir + "/stat")
            << pid << " (server) S " << parent << " " << pid << " " << pid
            << " 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 " << startTicks << " 0 0\n";
        std::ofstream cmdline(dir + "/cmdline");
        for (const auto& argument : arguments)
            cmdline << argument << '\0';
        if (!executable.empty()) std::filesystem::create_symlink(executable, dir + "/exe");
        std::ofstream(dir + "/status")
            << "Name:\tserver\nUid:\t" << ::getuid() << "\t" << ::getuid() << "\t0\t0\n";
        std::ofstream(dir + "/fd/0"); // not a link: never a socket
    }
    void exit(pid_t pid) { std::filesystem::remove_all(path(std::to_string(pid))); }

    // A listening socket the kernel records as uid's.
    void listen(std::uint64_t inode, std::uint16_t port, std::uint32_t uid = ::getuid()) {
        sockets_[inode] = {port, uid};
        writeSockets();
    }
    // The process's descriptors cannot be read, as a process's that is not dumpable.
    void hideDescriptors(pid_t pid) {
        std::filesystem::remove_all(path(std::to_string(pid) + "/fd"));
    }
    void showDescriptors(pid_t pid) {
        std::filesystem::create_directories(path(std::to_string(pid) + "/fd"));
    }
    void closeSocket(std::uint64_t inode) {
        sockets_.erase(inode);
        writeSockets();
    }

    void hold(pid_t pid, int descriptor, std::uint64_t inode) {
        release(pid, descriptor);
        std::filesystem::create_symlink("socket:[" + std::to_string(inode) + "]",
                                        descriptorPath(pid, descriptor));
    }
    void release(pid_t pid, int descriptor) {
        std::filesystem::remove(descriptorPath(pid, descriptor));
    }

private:
    std::string path(const std::string& leaf) const { return directory_.path() + "/" + leaf; }
    std::string descriptorPath(pid_t pid, int descriptor) const {
        return path(std::to_string(pid) + "/fd/" + std::to_string(descriptor));
    }
    void writeSockets() {
        std::ofstream tcp(path("net/tcp"));
        tcp << "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt uid "
               "timeout inode\n";
        for (const auto& [inode, socket] : sockets_) {
            char row[160];
            std::snprintf(row, sizeof row,
                          "   0: 0100007F:%04X 00000000:0000 0A 00000000:00000000 00:00000000 "
                          "00000000 %u 0 %llu 1\n",
                          socket.first, socket.second, static_cast<unsigned long long>(inode));
            tcp << row;
        }
    }

    TemporaryDirectory directory_{"tarnwick-proc"};
    std::unique_ptr<tarnwick::ProcRoot> root_;
    std::map<std::uint64_t, std::pair<std::uint16_t, std::uint32_t>> sockets_; // port, uid
};
