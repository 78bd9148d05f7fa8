/*
 * Looks for "Podman" in a /version reply without building a tree. A stack of frames mirrors the
 * open objects and arrays, and key notes which field the next value belongs to. Only a Name
 * directly inside a top-level Components element or the top-level Platform object counts.
 */
#include "engines/EngineVersionReader.h"

namespace tarnwick {

bool EngineVersionReader::namesPodman(std::string_view body) {
    EngineVersionReader reader;
    // A reply that breaks off or nests too deep gives false, even when a matching name was already
    // read.
    if (!Json::sax_parse(body.begin(), body.end(), &reader)) return false;
    return reader.componentsNamed_ || reader.platformNamed_;
}

bool EngineVersionReader::scalar(const std::string* text) {
    if (field_ != Field::Name || frames_.empty()) return true;
    // Case matters: "Podman Engine" matches, "podman" does not.
    const bool podman = text && text->find("Podman") != std::string::npos;
    if (frames_.back() == Frame::Component) componentNamed_ = podman;
    if (frames_.back() == Frame::Platform) platformNamed_ = podman;
    return true;
}

bool EngineVersionReader::open(bool isObject) {
    // Checked before the push, so 16 levels may be open and the 17th stops the parse.
    if (frames_.size() >= maximumDepth) return false;
    // An array or object where a name is expected names nothing.
    scalar(nullptr);
    auto next = Frame::Ignored;
    if (frames_.empty()) {
        if (isObject) next = Frame::Reply;
    } else if (frames_.back() == Frame::Reply) {
        if (field_ == Field::Components && !isObject) next = Frame::Components;
        if (field_ == Field::Platform && isObject) next = Frame::Platform;
    } else if (frames_.back() == Frame::Components && isObject) {
        componentNamed_ = false;
        next = Frame::Component;
    }
    frames_.push_back(next);
    field_ = Field::Other;
    return true;
}

bool EngineVersionReader::close() {
    if (frames_.empty()) return false;
    // Joined by or, so a later component with another name cannot undo an earlier match.
    if (frames_.back() == Frame::Component) componentsNamed_ |= componentNamed_;
    frames_.pop_back();
    field_ = Field::Other;
    return true;
}

bool EngineVersionReader::key(Json::string_t& name) {
    field_ = Field::Other;
    if (frames_.empty()) return false;
    switch (frames_.back()) {
    case Frame::Reply:
        // A repeated key replaces what the earlier one said.
        if (name == "Components") {
            field_ = Field::Components;
            componentsNamed_ = false;
        } else if (name == "Platform") {
            field_ = Field::Platform;
            platformNamed_ = false;
        }
        break;
    case Frame::Component:
    case Frame::Platform:
        if (name == "Name") field_ = Field::Name;
        break;
    default:
        break;
    }
    return true;
}

} // namespace tarnwick
