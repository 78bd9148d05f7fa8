#pragma once

#include <string>

// A fresh directory under /tmp for one test, removed with everything in it when it goes.
class TemporaryDirectory final {
public:
    explicit TemporaryDirectory(const std::string& prefix = "tarnwick");
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
