/*
 * Reads an engine's container list as a stream of parser events, without building a JSON tree. The
 * parser calls the public handlers; values go to scalar, and the starts and ends of objects and
 * arrays go to open and close. frames_ records the nesting, field_ the key whose value comes next,
 * and entry_ and port_ the object being filled. Closing a port binding or an entry runs finishPort
 * or finishEntry, which add to containers_. A handler that returns false stops the parse and makes
 * readList fail as a whole.
 */
#include "engines/ContainerListReader.h"

#include <algorithm>
#include <limits>

namespace tarnwick {

namespace {

constexpr std::string_view projectLabel = "com.docker.compose.project";
constexpr std::string_view serviceLabel = "com.docker.compose.service";

// The states in which a container holds its published ports: running, or between two states
// (a stop waiting out its grace period, a restart, a pause).
bool holdsPorts(std::string_view state) {
    return state == "running" || state == "stopping" || state == "restarting" || state == "paused";
}

// Podman's protocol field: "tcp", or several joined by commas ("tcp,udp").
bool namesTCP(std::string_view protocols) {
    // Compares whole pieces, so "tcp6" does not match. For "udp,tcp" the pieces are 0 to 3 and 4
    // to 7; after the last one start is size + 1, which ends the loop.
    for (std::size_t start = 0; start <= protocols.size();) {
        const auto end = std::min(protocols.find(',', start), protocols.size());
        if (protocols.substr(start, end - start) == "tcp") return true;
        start = end + 1;
    }
    return false;
}

// A string, or absent for null: the only shapes an optional text field may take.
bool optionalText(std::optional<std::string>& field, bool isNull, std::string* text) {
    // Clearing the field matters when a key is repeated: a later null replaces an earlier string.
    if (isNull) {
        field.reset();
        return true;
    }
    if (!text) return false;
    field = std::move(*text);
    return true;
}

} // namespace

// Gives an empty list for a failed reply as well; a caller that must tell failure from "no
// containers" needs readList.
std::vector<Container> ContainerListReader::read(std::string_view body, const std::string& socket) {
    return readList(body, socket).value_or(std::vector<Container>{});
}

std::optional<std::vector<Container>> ContainerListReader::readList(std::string_view body,
                                                                    const std::string& socket) {
    ContainerListReader reader(socket);
    if (!Json::sax_parse(body.begin(), body.end(), &reader) || !reader.frames_.empty())
        return std::nullopt;
    // containers_ is a member, not a local variable, so without the move it would be copied.
    return std::move(reader.containers_);
}

// Judges one plain value by the innermost frame and the last key. text is set only for strings,
// and number only for integers that fit in 64 signed bits.
bool ContainerListReader::scalar(Kind kind, std::string* text, std::optional<std::int64_t> number) {
    const bool isNull = kind == Kind::Null;
    if (kind != Kind::String) text = nullptr;
    if (frames_.empty()) return false; // the reply must be an array
    switch (frames_.back()) {
    case Frame::Ignored:
        return true;
    case Frame::List:  // entries are objects
    case Frame::Ports: // so are port bindings
        return false;
    case Frame::Names:
        if (!text) return false;
        // The first name wins, but later ones must still be strings.
        if (!entry_.name) entry_.name = std::move(*text);
        return true;
    case Frame::Labels:
        if (!text) return false;
        // Other labels are checked for type and then dropped.
        if (field_ == Field::Project) entry_.project = std::move(*text);
        if (field_ == Field::Service) entry_.service = std::move(*text);
        return true;
    case Frame::Port: {
        if (field_ == Field::Type) return optionalText(port_.type, isNull, text);
        if (field_ == Field::Protocol) return optionalText(port_.protocol, isNull, text);
        auto* port = field_ == Field::PublicPort ? &port_.publicPort
                     : field_ == Field::HostPort ? &port_.hostPort
                     : field_ == Field::Range    ? &port_.range
                                                 : nullptr;
        // An unknown key in a port binding may hold a value of any type.
        if (!port) return true;
        if (isNull) {
            port->reset();
            return true;
        }
        // A fraction, string or boolean arrives without a number and is refused here. The same
        // bounds apply to the range count.
        if (!number || *number < 0 || *number > 65535) return false;
        *port = static_cast<std::uint16_t>(*number);
        return true;
    }
    case Frame::Entry:
        switch (field_) {
        case Field::Id:
            return optionalText(entry_.id, isNull, text);
        case Field::Image:
            return optionalText(entry_.image, isNull, text);
        case Field::State:
            return optionalText(entry_.state, isNull, text);
        case Field::Status:
            return optionalText(entry_.status, isNull, text);
        // Names, Ports and Labels normally arrive through open. The only plain value they accept
        // is null, which also clears what an earlier copy of the key had stored.
        case Field::Names:
            if (isNull) entry_.name.reset();
            return isNull;
        case Field::Ports:
            if (isNull) entry_.ports.clear();
            return isNull;
        case Field::Labels:
            if (isNull) {
                entry_.project.reset();
                entry_.service.reset();
            }
            return isNull;
        default:
            return true;
        }
    }
    return false;
}

// Decides which frame a new object or array starts. Known keys demand their own shape, while
// unknown keys lead to an Ignored frame whose contents are skipped.
bool ContainerListReader::open(bool isObject) {
    // Ignored frames count as well, so nesting under unknown keys is bounded too.
    if (frames_.size() >= maximumDepth) return false;
    auto next = Frame::Ignored;
    if (frames_.empty()) {
        if (isObject) return false;
        next = Frame::List;
    } else {
        switch (frames_.back()) {
        case Frame::Ignored:
            break;
        case Frame::List:
            // Every entry counts towards the limit, including those finishEntry later leaves out.
            if (!isObject || ++entries_ > maximumEntries) return false;
            // Starts from blank fields, so nothing carries over from the previous entry, whose
            // strings may have been moved away.
            entry_ = {};
            next = Frame::Entry;
            break;
        case Frame::Names:
        case Frame::Labels:
            return false; // their values are strings
        case Frame::Ports:
            if (!isObject) return false;
            port_ = {};
            next = Frame::Port;
            break;
        case Frame::Port:
            // The known keys of a binding hold plain values; only an unknown key may open
            // something nested here.
            if (field_ != Field::Other) return false;
            break;
        case Frame::Entry:
            switch (field_) {
            case Field::Names:
                if (isObject) return false;
                entry_.name.reset(); // a repeated key: the last one counts
                next = Frame::Names;
                break;
            case Field::Ports:
                if (isObject) return false;
                entry_.ports.clear();
                next = Frame::Ports;
                break;
            case Field::Labels:
                if (!isObject) return false;
                entry_.project.reset();
                entry_.service.reset();
                next = Frame::Labels;
                break;
            case Field::Id:
            case Field::Image:
            case Field::State:
            case Field::Status:
                return false;
            default:
                break;
            }
            break;
        }
    }
    frames_.push_back(next);
    // The outer key has been used up and must not be applied to values inside the new frame.
    field_ = Field::Other;
    return true;
}

// Pops the frame first, then completes what it described. Names, Ports, Labels and Ignored frames
// need no further work, as their values were handled on arrival.
bool ContainerListReader::close() {
    if (frames_.empty()) return false;
    const auto done = frames_.back();
    frames_.pop_back();
    field_ = Field::Other;
    if (done == Frame::Port) return finishPort();
    if (done != Frame::Entry) return true;
    // Applies even to a container that finishEntry would leave out: one entry without an id fails
    // the whole reply.
    if (!entry_.id) return false; // the one required key
    finishEntry();
    return true;
}

// Adds the TCP host ports of one binding, given either as PublicPort with Type or as host_port
// with range and protocol. Host port 8000 with range 3 adds 8000, 8001 and 8002; a binding that
// matches neither form adds none.
bool ContainerListReader::finishPort() {
    std::size_t first = 0, count = 0;
    if (port_.publicPort && port_.type == "tcp") {
        first = *port_.publicPort;
        count = 1;
    } else if (port_.hostPort && *port_.hostPort != 0 && port_.protocol &&
               namesTCP(*port_.protocol)) {
        first = *port_.hostPort;
        // A missing or zero range counts as one port, and the run is cut at 65535: from 65534 with
        // range 5, 65536 - 65534 leaves 2 ports.
        count =
            std::min<std::size_t>(std::max<std::size_t>(port_.range.value_or(1), 1), 65536 - first);
    }
    // ports_ runs across the whole reply and is checked before the ports are stored, so a few wide
    // ranges cannot fill memory.
    if ((ports_ += count) > maximumPorts) return false;
    for (std::size_t i = 0; i < count; ++i)
        entry_.ports.push_back(static_cast<std::uint16_t>(first + i));
    return true;
}

void ContainerListReader::finishEntry() {
    // A container that reports no state is kept.
    if (entry_.state && !holdsPorts(*entry_.state)) return;
    auto& ports = entry_.ports;
    // Overlapping ranges and bindings on several addresses repeat ports; sorting brings equal ones
    // together for unique.
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    if (ports.empty()) return; // never listed without a published TCP port

    Container c;
    if (entry_.name) {
        std::string_view name = *entry_.name;
        if (name.starts_with('/')) name.remove_prefix(1);
        c.name = name;
    } else {
        // Cut from the id before the id is moved out below.
        c.name = entry_.id->substr(0, 12);
    }
    c.id = std::move(*entry_.id);
    c.image = entry_.image.value_or("");
    c.ports = std::move(ports);
    c.composeProject = std::move(entry_.project);
    c.composeService = std::move(entry_.service);
    c.status = entry_.status.value_or("");
    c.socket = socket_;
    // Without a reported state, c.state keeps its default.
    if (entry_.state) c.state = std::move(*entry_.state);
    containers_.push_back(std::move(c));
}

bool ContainerListReader::null() {
    return scalar(Kind::Null);
}

// Passes only where the key is unknown or the frame is ignored, since no known field takes a
// boolean.
bool ContainerListReader::boolean(bool) {
    return scalar(Kind::Boolean);
}

bool ContainerListReader::number_integer(Json::number_integer_t value) {
    return scalar(Kind::Number, nullptr, value);
}

bool ContainerListReader::number_unsigned(Json::number_unsigned_t value) {
    // A larger value would turn negative in the cast. It is passed on without a number instead,
    // which fails for a port field but is harmless under an unknown key.
    constexpr auto largest =
        static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max());
    return scalar(Kind::Number, nullptr,
                  value > largest ? std::nullopt
                                  : std::optional<std::int64_t>(static_cast<std::int64_t>(value)));
}

// Even 80.0 is refused as a port, because a fraction carries no integer to scalar.
bool ContainerListReader::number_float(Json::number_float_t, const Json::string_t&) {
    return scalar(Kind::Fraction);
}

// The parser hands over a modifiable string, so scalar can move it instead of copying.
bool ContainerListReader::string(Json::string_t& value) {
    return scalar(Kind::String, &value);
}

bool ContainerListReader::binary(Json::binary_t&) {
    return false; // not JSON text
}

bool ContainerListReader::start_object(std::size_t) {
    return open(true);
}

// A name has meaning only within its frame: "Names" as a label key or inside an ignored object
// stays Other. Clearing field_ first keeps an unknown key from inheriting the previous key's
// meaning.
bool ContainerListReader::key(Json::string_t& name) {
    field_ = Field::Other;
    if (frames_.empty()) return false;
    switch (frames_.back()) {
    case Frame::Entry:
        if (name == "Id")
            field_ = Field::Id;
        else if (name == "Names")
            field_ = Field::Names;
        else if (name == "Image")
            field_ = Field::Image;
        else if (name == "Ports")
            field_ = Field::Ports;
        else if (name == "Labels")
            field_ = Field::Labels;
        else if (name == "State")
            field_ = Field::State;
        else if (name == "Status")
            field_ = Field::Status;
        break;
    case Frame::Port:
        if (name == "Type")
            field_ = Field::Type;
        else if (name == "PublicPort")
            field_ = Field::PublicPort;
        else if (name == "host_port")
            field_ = Field::HostPort;
        else if (name == "range")
            field_ = Field::Range;
        else if (name == "protocol")
            field_ = Field::Protocol;
        break;
    case Frame::Labels:
        if (name == projectLabel)
            field_ = Field::Project;
        else if (name == serviceLabel)
            field_ = Field::Service;
        break;
    default:
        break;
    }
    return true;
}

bool ContainerListReader::end_object() {
    return close();
}

bool ContainerListReader::start_array(std::size_t) {
    return open(false);
}

bool ContainerListReader::end_array() {
    return close();
}

// Returning false makes sax_parse report failure instead of throwing, and readList then returns no
// list.
bool ContainerListReader::parse_error(std::size_t, const std::string&,
                                      const nlohmann::detail::exception&) {
    return false;
}

} // namespace tarnwick
