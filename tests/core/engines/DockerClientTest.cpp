/*
 * Tests a client for Docker-compatible engines from the inside out: container lists, HTTP framing,
 * exchanges over unix sockets, and the naming of the engine behind a socket. The parsing, framing
 * and naming tests mostly hand text straight to static functions. The others put a canned reply on
 * a socket and judge by the result, the bytes received, the connection count or the time taken.
 * Very large replies run through finishesWithin, which bounds the memory used. An EngineListings
 * object carried from one scan to the next is what lets a silent engine keep its last containers.
 */
#include "tarnwick/engines/DockerClient.h"

#include "core/engines/FakeEngine.h"
#include "support/TemporaryDirectory.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That question sits
// in an #if of its own because a preprocessor without __has_feature could not parse it in the same
// condition.
#define TARNWICK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef TARNWICK_ADDRESS_SANITIZER
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
// The free hook is given a pointer and no size, so released() has to ask for it here.
std::size_t __sanitizer_get_allocated_size(const volatile void*);
}
#endif

using namespace tarnwick;
using namespace std::chrono_literals;

namespace {

std::string ok(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n" + body;
}

#ifdef TARNWICK_ADDRESS_SANITIZER
// Atomic because the hooks run on whichever thread allocates, the fake engine's included.
std::atomic<std::size_t> heapInUse{0}, heapPeak{0};
void counted(const volatile void*, std::size_t size) {
    const auto now = heapInUse += size;
    // A failed exchange reloads peak with the value another thread has just stored, so the loop
    // ends once the recorded peak is at least now.
    for (auto peak = heapPeak.load(); now > peak && !heapPeak.compare_exchange_weak(peak, now);) {
    }
}
void released(const volatile void* p) {
    heapInUse -= __sanitizer_get_allocated_size(p);
}
#endif

// Runs work and tells whether it finished with its memory grown by at most budget bytes: in a child
// process under an address-space limit or, under AddressSanitizer (which reserves far more address
// space), here, counting the heap through the sanitizer's hooks.
bool finishesWithin(std::size_t budget, const std::function<bool()>& work) {
#ifdef TARNWICK_ADDRESS_SANITIZER
    // The static makes the hooks go in once, at the first call; they stay for the rest of the
    // process.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(counted, released);
    if (!installed) return false;
    const auto before = heapInUse.load();
    // The peak restarts from the present level, so the high marks of earlier work do not count
    // against this budget.
    heapPeak = before;
    const bool done = work();
    return done && heapPeak - before <= budget;
#else
    // The limit is set in a child because it holds for a whole process, and a lowered hard limit
    // cannot normally be raised again.
    const pid_t child = ::fork();
    if (child == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages; // the address space in use now
        // The budget comes on top of what the child inherited: 25000 pages of 4096 bytes are
        // 102400000 bytes, and a budget of 1000000 puts the limit at 103400000.
        const auto used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{used + budget, used + budget};
        // _exit leaves out the exit handlers and buffered output copied from the parent. The codes
        // are 2 for no limit set, 1 for work that returned false and 3 for an exception.
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
        try {
            ::_exit(work() ? 0 : 1);
        } catch (...) { // out of memory
            ::_exit(3);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as a failure too, since WIFEXITED is then false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

// The first container repeats port 8080 for IPv6 and adds a UDP and an unpublished port. The
// second has null for labels and names, and its ports out of order.
const std::string twoContainers = R"([
  {"Id": "aaaaaaaaaaaaaaaaaaaaaaaa", "Names": ["/web-1"], "Image": "docker.io/library/nginx:1",
   "Ports": [{"PublicPort": 8080, "Type": "tcp"}, {"PublicPort": 8080, "Type": "tcp", "IP": "::"},
             {"PublicPort": 53, "Type": "udp"}, {"PrivatePort": 9, "Type": "tcp"}],
   "Labels": {"com.docker.compose.project": "shop", "com.docker.compose.service": "db"},
   "State": "running", "Status": "Up 2 minutes", "Extra": {"ignored": [1, 2]}},
  {"Id": "bbbbbbbbbbbbbbbbbbbbbbbbbbbb", "Ports": [{"PublicPort": 9000, "Type": "tcp"},
   {"PublicPort": 3000, "Type": "tcp"}], "Labels": null, "Names": null}
])";

} // namespace

TEST(DockerClientParse, MapsEngineFields) {
    const auto list = DockerClient::parseContainers(twoContainers, "/run/x.sock");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "web-1");
    // The two 8080 entries merge, 53 is UDP and 9 has no public port, which leaves one port.
    EXPECT_EQ(list[0].ports, (std::vector<std::uint16_t>{8080}));
    EXPECT_EQ(list[0].composeProject, "shop");
    EXPECT_EQ(list[0].composeService, "db");
    EXPECT_EQ(list[0].status, "Up 2 minutes");
    EXPECT_EQ(list[0].image, "docker.io/library/nginx:1");
    EXPECT_EQ(list[0].socket, "/run/x.sock");
    // Without a name, the first 12 characters of the id are used, the short form Docker prints.
    EXPECT_EQ(list[1].name, "bbbbbbbbbbbb");
    EXPECT_EQ(list[1].ports, (std::vector<std::uint16_t>{3000, 9000}));
    EXPECT_FALSE(list[1].composeProject);
    EXPECT_EQ(list[1].image, "");
}

TEST(DockerClientParse, PodmanRangesAndContainersBetweenStates) {
    // Podman's own listing gives a published range whole; the compatible one only its first
    // port. A container stopping, restarting or paused still holds its ports.
    const auto list = DockerClient::parseContainers(R"([
      {"Id": "r", "Names": ["rng"], "State": "running", "Status": "", "Labels": null,
       "Ports": [{"host_ip": "127.0.0.1", "container_port": 8000, "host_port": 40110,
                  "range": 3, "protocol": "tcp"},
                 {"host_port": 5353, "range": 1, "protocol": "udp"},
                 {"host_port": 7000, "protocol": "tcp,udp"},
                 {"host_port": 0, "range": 2, "protocol": "tcp"},
                 {"host_port": 65534, "range": 5, "protocol": "tcp"}]},
      {"Id": "s", "State": "stopping", "Ports": [{"PublicPort": 8080, "Type": "tcp"}]},
      {"Id": "t", "State": "restarting", "Ports": [{"PublicPort": 8081, "Type": "tcp"}]},
      {"Id": "p", "State": "paused", "Ports": [{"PublicPort": 8082, "Type": "tcp"}]},
      {"Id": "x", "State": "exited", "Ports": [{"PublicPort": 8083, "Type": "tcp"}]},
      {"Id": "c", "State": "created", "Ports": [{"PublicPort": 8084, "Type": "tcp"}]}
    ])",
                                                    "s");
    // The exited and the created container are left out; the other four states keep theirs.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "rng");
    // 40110 with range 3 gives 40110 to 40112, and 7000 without a range counts once, its "tcp,udp"
    // being enough for TCP. Host port 0 adds nothing, 5353 is UDP, and 65534 with range 5 stops at
    // 65535.
    EXPECT_EQ(list[0].ports, (std::vector<std::uint16_t>{7000, 40110, 40111, 40112, 65534, 65535}));
    EXPECT_EQ(list[0].state, "running");
    const std::vector<std::string> states{list[1].state, list[2].state, list[3].state};
    EXPECT_EQ(states, (std::vector<std::string>{"stopping", "restarting", "paused"}));
    EXPECT_EQ(list[1].ports, (std::vector<std::uint16_t>{8080}));
    EXPECT_TRUE(list[1].isCurrent);

    // Running past 65535 only clips a range, but a negative or too large range, or a value of the
    // wrong type, discards the list.
    for (const auto* bad :
         {R"([{"Id": "a", "Ports": [{"host_port": 1, "range": -1, "protocol": "tcp"}]}])",
          R"([{"Id": "a", "Ports": [{"host_port": 1, "range": 70000, "protocol": "tcp"}]}])",
          R"([{"Id": "a", "Ports": [{"host_port": "1", "protocol": "tcp"}]}])",
          R"([{"Id": "a", "Ports": [{"host_port": 1, "protocol": 6}]}])"})
        EXPECT_TRUE(DockerClient::parseContainers(bad, "s").empty()) << bad;
}

TEST(DockerClientParse, FiltersAndRejections) {
    // The number is how many containers must come back. Zero stands for two outcomes: a container
    // passed over because it has exited, publishes no port or writes its type in capitals, and a
    // whole reply refused for a wrong type, a missing id or a port out of range. Both ends of the
    // port range, 0 and 65535, are accepted.
    const std::pair<const char*, std::size_t> cases[] = {
        {R"([{"Id": "a", "Names": ["api"], "Ports": [{"PublicPort": 1, "Type": "tcp"}]}])", 1},
        {R"([{"Id": "a", "State": "exited", "Ports": [{"PublicPort": 1, "Type": "tcp"}]}])", 0},
        {R"([{"Id": "a", "Ports": [{"PrivatePort": 80, "Type": "tcp"}]}])", 0},
        {R"([{"Id": "a", "Ports": [{"PublicPort": 80, "Type": "TCP"}]}])", 0},
        {R"([{"Id": "a", "Ports": [{"PublicPort": 0, "Type": "tcp"}]}])", 1},
        {R"([{"Id": "a", "Ports": [{"PublicPort": 65535, "Type": "tcp"}]}])", 1},
        // One bad value anywhere rejects the whole reply.
        {R"([{"Id": "a", "Ports": [{"PublicPort": 1, "Type": "tcp"}]},
             {"Id": "b", "Ports": [{"PublicPort": 70000, "Type": "tcp"}]}])",
         0},
        {R"([{"Id": "a", "Ports": [{"PublicPort": 80.5, "Type": "tcp"}]}])", 0},
        {R"([{"Id": "a", "Ports": [{"PublicPort": "80", "Type": "tcp"}]}])", 0},
        {R"([{"Id": "a", "Ports": [{"PublicPort": -1, "Type": "tcp"}]}])", 0},
        {R"([{"Ports": [{"PublicPort": 1, "Type": "tcp"}]}])", 0},
        {R"([{"Id": 7, "Ports": [{"PublicPort": 1, "Type": "tcp"}]}])", 0},
        {R"([{"Id": "a", "Names": "web", "Ports": [{"PublicPort": 1, "Type": "tcp"}]}])", 0},
        {R"([{"Id": "a", "Labels": {"x": 1}, "Ports": [{"PublicPort": 1, "Type": "tcp"}]}])", 0},
        {R"([{"Id": "a", "State": 1, "Ports": [{"PublicPort": 1, "Type": "tcp"}]}])", 0},
        {R"([{"Id": "a", "Ports": {"PublicPort": 1}}])", 0},
        {R"([1])", 0},
        {R"({"Id": "a"})", 0},
        {"not json", 0},
        {"", 0},
        {"[]", 0},
    };
    for (const auto& [body, count] : cases)
        EXPECT_EQ(DockerClient::parseContainers(body, "s").size(), count) << body;
}

TEST(DockerClientParse, NestingAndEntriesAreBounded) {
    // The outer array and object are two levels, so depth 6 adds four brackets. depth must be at
    // least 2, or the unsigned subtraction wraps.
    const auto nested = [](std::size_t depth) {
        return R"([{"Id": "a", "Ports": [{"PublicPort": 1, "Type": "tcp"}], "X": )" +
               std::string(depth - 2, '[') + std::string(depth - 2, ']') + "}]";
    };
    EXPECT_EQ(DockerClient::parseContainers(nested(6), "s").size(), 1u); // as deep as engines go
    EXPECT_EQ(DockerClient::parseContainers(nested(12), "s").size(), 1u);
    // One level past 12 refuses the whole reply, even though the nesting sits under a key that
    // nothing reads.
    EXPECT_TRUE(DockerClient::parseContainers(nested(13), "s").empty());

    const auto entries = [](std::size_t count) {
        std::string list = "[";
        for (std::size_t i = 0; i < count; ++i)
            list += R"({"Id": "a)" + std::to_string(i) +
                    R"(", "Ports": [{"PublicPort": 1, "Type": "tcp"}]},)";
        // Turns the last comma into the closing bracket, so count must be at least 1.
        list.back() = ']';
        return list;
    };
    EXPECT_EQ(DockerClient::parseContainers(entries(10000), "s").size(), 10000u);
    EXPECT_TRUE(DockerClient::parseContainers(entries(10001), "s").empty());

    // Ranges count port by port: a few bytes cannot stand for millions of ports.
    const auto ranges = [](std::size_t count) {
        std::string list = "[";
        for (std::size_t i = 0; i < count; ++i)
            list += R"({"Id": "r)" + std::to_string(i) +
                    R"(", "Ports": [{"host_port": 1, "range": 65535, "protocol": "tcp"}]},)";
        list.back() = ']';
        return list;
    };
    // Four ranges make 262140 ports and pass, five make 327675 and do not, though either text is
    // short.
    EXPECT_EQ(DockerClient::parseContainers(ranges(4), "s").size(), 4u);
    EXPECT_TRUE(DockerClient::parseContainers(ranges(5), "s").empty());

    // A repeated key: the last value counts.
    EXPECT_EQ(DockerClient::parseContainers(R"([{"Id": "a", "Names": ["/x"], "Names": ["/y"],
        "Ports": [{"PublicPort": 1, "Type": "udp", "Type": "tcp"}]}])",
                                            "s")
                  .at(0)
                  .name,
              "y");
}

TEST(DockerClientContainers, HostileRepliesStayWithinBoundedMemory) {
    // Replies just under the size limit whose parse once took hundreds of times their size.
    constexpr std::size_t size = 15u << 20;
    std::string zeros = "[";
    while (zeros.size() < size)
        zeros += "0,";
    zeros.back() = ']';
    std::string small = "[";
    // Each entry is 51 bytes, so this makes about 308000 containers, far past the 10000 that are
    // accepted.
    while (small.size() < size)
        small += R"({"Id":"a","Ports":[{"PublicPort":1,"Type":"tcp"}]},)";
    small.back() = ']';
    const std::pair<const char*, std::string> replies[] = {
        {"nested arrays", std::string(size / 2, '[') + std::string(size / 2, ']')},
        {"a flat array of zeros", zeros},
        {"many small containers", small},
    };
    for (const auto& [what, reply] : replies) {
        // The engine answers from this process. Where finishesWithin forks, its thread stays in
        // the parent and serves the child over the socket, outside the child's limit.
        FakeEngine engine(ok(reply));
        // The budget has to cover the reply text itself as well as the parse. Refusal shows as an
        // empty list, so running out of memory and accepting the reply both fail.
        EXPECT_TRUE(finishesWithin(4 * DockerClient::maximumResponse, [&] {
            return DockerClient::engines({engine.path()}).empty();
        })) << what;
    }
}

TEST(DockerClientBody, StatusAndFraming) {
    // A success without a body gives an empty string, while nullopt means no usable reply: a
    // status outside 2xx, an unreadable one or a head without its blank line. The chunked header
    // is matched in either case but with its space, so the last reply comes back undecoded.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"HTTP/1.1 204 No Content\r\n\r\n", ""},
        {"HTTP/1.0 200 OK\r\n\r\n[1]", "[1]"},
        {"HTTP/1.1 304 Not Modified\r\n\r\n", std::nullopt},
        {"HTTP/1.1 404 Not Found\r\n\r\n{}", std::nullopt},
        {"HTTP/1.0 500 Internal Server Error\r\n\r\n", std::nullopt},
        {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n", std::nullopt},    // no end of head
        {"HTTP/1.1 200\r\nContent-Type: x\r\n\r\nbody", std::nullopt}, // status runs into a header
        {"HTTP/1.1 200\r\n\r\nbody", "body"}, // no reason phrase, no headers
        {"HTTP/1.1 200 \r\n\r\nbody", "body"},
        {"HTTP/1.1 +200 OK\r\n\r\nx", "x"},
        {"HTTP/1.1 2OO OK\r\n\r\nx", std::nullopt},
        {"HTTP/1.1\r\n\r\nx", std::nullopt},
        {"\r\n\r\n", std::nullopt},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "hello"},
        {"HTTP/1.1 200 OK\r\nTRANSFER-ENCODING: CHUNKED\r\n\r\n2\r\nhi\r\n0\r\n\r\n", "hi"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding:chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n",
         "2\r\nhi\r\n0\r\n\r\n"},
    };
    for (const auto& [response, expected] : cases)
        EXPECT_EQ(DockerClient::body(response), expected) << response;
}

TEST(DockerClientBody, ChunkDecoderNeverFails) {
    // Sizes are hexadecimal: 1a is 26, the length of the alphabet, and what follows a semicolon is
    // ignored. 10 announces 16 bytes where four follow, so that chunk is dropped. A size that is
    // no number, negative or too large ends decoding, and what was decoded before it is returned.
    const std::pair<std::string, std::string> cases[] = {
        {"5\r\nhello\r\n0\r\n\r\n", "hello"},
        {"1a;name=value\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n", "abcdefghijklmnopqrstuvwxyz"},
        {"3\r\nabc\r\n10\r\nwxyz", "abc"}, // truncated last chunk is dropped
        {"3\r\nabc", "abc"},               // no trailing CR LF after the last chunk
        {"3\r\nabcXY2\r\nde\r\n",
         "abcde"}, // the two bytes after a chunk are skipped whatever they are
        {"zz\r\nabc\r\n", ""},
        {"-3\r\nabc\r\n", ""},
        {";;\r\nabc\r\n", ""},
        {"ffffffffffffffffffff\r\nabc\r\n", ""},
        {"", ""},
    };
    for (const auto& [chunked, expected] : cases)
        EXPECT_EQ(DockerClient::decodeChunks(chunked), expected) << chunked;
}

TEST(DockerClientTransport, RequestBytesAndReplies) {
    FakeEngine engine(ok(twoContainers));
    const auto reply = DockerClient::request("GET", "/containers/json", engine.path(), 2);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, twoContainers);
    // The request speaks HTTP/1.0, under which the server ends the body by closing.
    EXPECT_EQ(engine.lastRequest(),
              "GET /containers/json HTTP/1.0\r\nHost: docker\r\nContent-Length: 0\r\n\r\n");

    // The engine may send chunks all the same. Size 4 takes "[1,2" with x=y ignored, size 1 takes
    // "]", and together they are the body.
    FakeEngine chunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: "
                       "chunked\r\n\r\n4;x=y\r\n[1,2\r\n1\r\n]\r\n0\r\n\r\n");
    EXPECT_EQ(DockerClient::request("GET", "/x", chunked.path(), 2), "[1,2]");

    // 304, which Docker sends when a container is already stopped, counts as a failure like the
    // errors.
    for (const char* status : {"304 Not Modified", "404 Not Found", "500 Oops"}) {
        FakeEngine failing(std::string("HTTP/1.0 ") + status + "\r\n\r\n");
        EXPECT_FALSE(DockerClient::request("POST", "/x", failing.path(), 2)) << status;
    }
    EXPECT_FALSE(DockerClient::request("GET", "/x", "/nonexistent/docker.sock", 2));
}

TEST(DockerClientTransport, StalledPeerReturnsPartialBody) {
    FakeEngine stalled("HTTP/1.0 200 OK\r\n\r\npartial", 3000ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(DockerClient::request("GET", "/x", stalled.path(), 1), "partial");
    // The engine holds the connection for 3 seconds, so ending before 2.5 proves that the client's
    // own one-second limit ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
}

TEST(DockerClientTransport, TricklingEngineIsCutOffAtTheDeadline) {
    // A byte every 50 ms never leaves the client idle for a second, so a limit on single waits
    // would not help; the limit must cover the whole exchange. About 20 bytes arrive in that
    // second, less than the 51 of the head, hence no value instead of a partial body.
    FakeEngine trickling(ok(std::string(1000, ' ') + "[]"), {}, {}, 50ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(DockerClient::request("GET", "/x", trickling.path(), 1));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
}

TEST(DockerClientTransport, InterruptedWaitsAreResumed) {
    // Signals keep interrupting the wait for a reply that arrives a byte at a time.
    struct sigaction action {};
    // An empty handler is needed: the default action would end the process, and an ignored signal
    // would interrupt nothing.
    action.sa_handler = [](int) {};
    struct sigaction previous {};
    ::sigaction(SIGUSR1, &action, &previous); // no SA_RESTART: every wait sees EINTR
    // The 53 bytes take about half a second at 10 ms each, time for some 250 signals and still
    // within the limit of 2 seconds.
    FakeEngine slow(ok("[]"), {}, {}, 10ms);
    std::atomic<bool> done{false};
    // The signals are aimed at this thread, as one sent to the process could land on another and
    // leave the request undisturbed.
    const auto requester = ::pthread_self();
    std::thread interrupter([&] {
        while (!done) {
            ::pthread_kill(requester, SIGUSR1);
            std::this_thread::sleep_for(2ms);
        }
    });
    const auto reply = DockerClient::request("GET", "/x", slow.path(), 2);
    // The sender is stopped and joined before the old handler returns, since a late SIGUSR1 would
    // then meet the default action and end the process.
    done = true;
    interrupter.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(reply, "[]");
}

TEST(DockerClientTransport, CancellationEndsAnExchangeAtOnce) {
    FakeEngine silent("", 2000ms); // accepts, then says nothing
    Cancellation cancellation;
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        cancellation.cancel();
    });
    Container c;
    c.id = "abc";
    c.socket = silent.path();
    const auto started = std::chrono::steady_clock::now();
    // The cancel comes after 200 ms. Ending within a second shows that stop did not wait out the
    // engine's 2 seconds.
    EXPECT_FALSE(DockerClient::stop(c, &cancellation));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1000ms);
    canceller.join();
    // A cancellation stays set, so later calls given the same one yield nothing either.
    EXPECT_FALSE(DockerClient::request("GET", "/x", silent.path(), 15, 15, &cancellation));
    EXPECT_TRUE(DockerClient::engines({silent.path()}, &cancellation).empty());
}

TEST(DockerClientTransport, OversizedReplyIsAbandoned) {
    FakeEngine huge(ok(std::string(DockerClient::maximumResponse + 1, 'x')));
    EXPECT_FALSE(DockerClient::request("GET", "/x", huge.path(), 5));
    // The head takes 51 bytes, so the 100 spared here keep the reply under the limit whether or
    // not the head is counted.
    FakeEngine exact(ok(std::string(DockerClient::maximumResponse - 100, 'x')));
    EXPECT_TRUE(DockerClient::request("GET", "/x", exact.path(), 5));
}

TEST(DockerClientTransport, SocketPathLimit) {
    // mkdtemp writes the name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/tarnwick-long-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const auto pathOf = [&](std::size_t length) {
        // The directory's name has 25 characters, so a length of 107 takes a slash and 81 letters.
        return dir + "/" + std::string(length - dir.size() - 1, 's');
    };
    // The kernel keeps 107 bytes and a zero; a longer path would be cut to another file's name
    // (the fake engine at 108 listens on exactly that cut name).
    FakeEngine at107(ok("[]"), {}, pathOf(107));
    FakeEngine at108(ok("[]"), {}, pathOf(108));
    EXPECT_EQ(DockerClient::request("GET", "/x", at107.path(), 2), "[]");
    EXPECT_FALSE(DockerClient::request("GET", "/x", at108.path(), 2));
    // No connection at all shows that the long path was refused before connecting, not reached
    // under its cut name.
    EXPECT_EQ(at108.connections(), 0);
    std::filesystem::remove_all(dir);
}

TEST(DockerClientContainers, SocketsAskedOnceAndIdsListedOnce) {
    FakeEngine engine(ok(twoContainers));
    const auto link = engine.path() + ".link";
    ASSERT_EQ(::symlink(engine.path().c_str(), link.c_str()), 0);
    // Repeats the id of the first engine's first container, so just "cc" may remain here.
    FakeEngine other(
        ok(R"([{"Id": "aaaaaaaaaaaaaaaaaaaaaaaa", "Ports": [{"PublicPort": 1, "Type": "tcp"}]},
                            {"Id": "cc", "Ports": [{"PublicPort": 2, "Type": "tcp"}]}])"));
    // A numeric id refuses the reply, which leaves this engine out of the result.
    FakeEngine broken(ok("[{\"Id\": 1}]"));

    // The link comes before the path it leads to, yet the two count as one socket, reported under
    // the resolved path.
    const auto engines = DockerClient::engines(
        {"/nonexistent.sock", link, engine.path(), broken.path(), other.path()});
    EXPECT_EQ(engine.connections(), 3); // once: its containers, its peer, its version
    ASSERT_EQ(engines.size(), 2u);
    EXPECT_EQ(engines[0].socket, engine.path()); // links resolved
    EXPECT_EQ(engines[0].containers.size(), 2u);
    ASSERT_EQ(engines[1].containers.size(), 1u);
    EXPECT_EQ(engines[1].containers[0].id, "cc");
    ::unlink(link.c_str());
}

TEST(DockerClientContainers, StopAndRestart) {
    FakeEngine engine("HTTP/1.0 204 No Content\r\n\r\n");
    Container c;
    c.id = "abc123";
    c.socket = engine.path();
    EXPECT_TRUE(DockerClient::stop(c));
    // t is the number of seconds the engine gives the container to end before killing it.
    EXPECT_TRUE(engine.lastRequest().starts_with("POST /containers/abc123/stop?t=5 HTTP/1.0\r\n"));
    EXPECT_TRUE(DockerClient::restart(c));
    EXPECT_TRUE(
        engine.lastRequest().starts_with("POST /containers/abc123/restart?t=5 HTTP/1.0\r\n"));

    // An id that would change the request is never sent.
    for (const char* id :
         {"", "a b", "a\r\nX: y", "../../x", "a?b", "a%2f", "..", ".hidden", "a/b"}) {
        c.id = id;
        EXPECT_FALSE(DockerClient::stop(c)) << id;
        EXPECT_FALSE(DockerClient::restart(c)) << id;
    }
    // The two connections are the stop and the restart above; the refused ids opened none.
    EXPECT_EQ(engine.connections(), 2);
    EXPECT_TRUE(DockerClient::isSafeID("web_1.a-b"));
}

TEST(DockerClientContainers, SocketPlaces) {
    const auto paths = DockerClient::socketPaths("/home/u");
    // The order matters because an id listed by two engines stays with the earlier socket.
    ASSERT_EQ(paths.size(), 11u);
    EXPECT_EQ(paths[0], "/home/u/.docker/run/docker.sock");
    EXPECT_EQ(paths[5], "/var/run/docker.sock");
    EXPECT_EQ(paths[6], "/home/u/.docker/desktop/docker.sock");
    EXPECT_EQ(paths[8], "/run/user/" + std::to_string(::getuid()) + "/podman/podman.sock");
    EXPECT_EQ(paths[10], "/run/docker.sock");
}

TEST(DockerClientEngines, NamesTheEngineFromItsVersion) {
    // Podman is recognised by the platform's name or a component's. Whatever cannot be read,
    // through a wrong type, too deep nesting or broken JSON, falls back to Docker.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Platform": {"Name": "linux/amd64/debian-12"},
            "Components": [{"Name": "Podman Engine", "Version": "4.3.1"}, {"Name": "Conmon"}]})",
         "Podman"},
        {R"({"Platform": {"Name": "Docker Engine - Community"},
            "Components": [{"Name": "Engine"}, {"Name": "containerd"}]})",
         "Docker"},
        {R"({"Platform": {"Name": "Podman Engine"}})", "Podman"},
        {R"({"Components": "Podman"})", "Docker"},
        {R"({"Components": ["Podman"], "Platform": {"Name": ["Podman"]}})", "Docker"},
        // A key given twice counts by its last value.
        {R"({"Platform": {"Name": "Podman"}, "Platform": {"Name": "Docker Engine"}})", "Docker"},
        {R"({"Components": [{"Name": "Podman Engine", "Name": 1}]})", "Docker"},
        {R"({"Components": [{"Name": "Engine"}], "Components": [{"Name": "Podman"}]})", "Podman"},
        // Nested as deep as may be, one level deeper, malformed.
        {R"({"Components": [{"Name": "Podman", "Details": [[[[[[[[[[[[[]]]]]]]]]]]]]}]})",
         "Podman"},
        {R"({"Components": [{"Name": "Podman", "Details": [[[[[[[[[[[[[[]]]]]]]]]]]]]]}]})",
         "Docker"},
        {R"({"Platform": {"Name": "Podman Engine"}, )", "Docker"},
        {"[]", "Docker"},
        {"not json", "Docker"},
    };
    for (const auto& [body, name] : cases)
        EXPECT_EQ(DockerClient::engineName(body), name) << body;

    // Replies as large as the transport takes, whose parse once took forty times their size.
    constexpr auto size = DockerClient::maximumResponse;
    const std::pair<const char*, std::string> hostile[] = {
        {"nested arrays", std::string(size / 2, '[') + std::string(size / 2, ']')},
        {"nested in a component", R"({"Components": [{"Name": "Podman", "Details": )" +
                                      std::string(size / 2, '[') + std::string(size / 2, ']') +
                                      "}]}"},
    };
    // The reply exists before the measuring starts, so a sixteenth of its size is for the parse
    // alone: it can neither copy the text nor keep something for each bracket.
    for (const auto& [what, reply] : hostile)
        EXPECT_TRUE(finishesWithin(size / 16, [&] {
            return DockerClient::engineName(reply) == "Docker";
        })) << what;
}

TEST(DockerClientEngines, NamesAnEngineThatDoesNotAnswerByItsProgram) {
    // The program's name must match exactly, so podmanx gives nothing, nor does conmon, which
    // watches over Podman's containers and is no engine itself.
    const std::pair<const char*, const char*> cases[] = {
        {"podman", "Podman"}, {"dockerd", "Docker"}, {"systemd", ""},
        {"conmon", ""},       {"podmanx", ""},       {"", ""},
    };
    for (const auto& [comm, name] : cases)
        EXPECT_EQ(DockerClient::engineNameOfProcess(comm), name) << comm;
}

TEST(DockerClientEngines, EachEngineWithItsContainersAndItsProcess) {
    // The stand-in answers every request alike: its /version names no engine, so "Docker".
    FakeEngine engine(ok(twoContainers));
    FakeEngine empty(ok("[]"));
    const auto engines = DockerClient::engines({engine.path(), empty.path(), "/nonexistent"});
    ASSERT_EQ(engines.size(), 1u); // an engine without published containers has no row
    EXPECT_EQ(engines[0].socket, engine.path());
    EXPECT_EQ(engines[0].name, "Docker");
    EXPECT_EQ(engines[0].daemon, ::getpid()); // the process listening on the socket
    EXPECT_EQ(engines[0].containers.size(), 2u);
    EXPECT_EQ(engine.connections(), 3); // the containers, the peer's credentials, the version
    // The name is asked once while the same process serves the socket.
    EXPECT_EQ(DockerClient::engines({engine.path()}), engines);
    // The peer's connection ends the scan once queued: the stand-in may take it a moment later.
    for (int i = 0; i < 200 && engine.connections() < 5; ++i)
        std::this_thread::sleep_for(5ms);
    // Three connections from the first scan and two from the second, which asks for the containers
    // and the peer but not the version.
    EXPECT_EQ(engine.connections(), 5);
    // An engine with nothing to list is not asked who serves it or for its version.
    EXPECT_EQ(empty.connections(), 1);
}

TEST(DockerClientEngines, AFailedOrLateListingIsNotAnEmptyOne) {
    TemporaryDirectory directory("tarnwick-silent");
    const auto path = directory.path() + "/docker.sock";
    // Held by pointer so that it can be taken away mid-test, and on a fixed path so that another
    // can follow there.
    auto engine = std::make_unique<FakeEngine>(ok(twoContainers), 0ms, path);
    EngineListings listings;
    const auto listed = DockerClient::engines({path}, nullptr, &listings);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].answered);
    EXPECT_TRUE(listings.silent().empty());

    // While the socket takes connections, an engine that fails or stays silent keeps what it
    // listed last, marked not current, and is named among the silent ones.
    const auto keptAfter = [&](const std::string& what) {
        const auto engines = DockerClient::engines({path}, nullptr, &listings);
        ASSERT_EQ(engines.size(), 1u) << what;
        EXPECT_FALSE(engines[0].answered) << what;
        EXPECT_EQ(engines[0].name, listed[0].name) << what;
        EXPECT_EQ(engines[0].daemon, ::getpid()) << what;
        ASSERT_EQ(engines[0].containers.size(), 2u) << what;
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(engines[0].containers[i].id, listed[0].containers[i].id) << what;
            EXPECT_FALSE(engines[0].containers[i].isCurrent) << what;
        }
        ASSERT_EQ(listings.silent().size(), 1u) << what;
        EXPECT_EQ(listings.silent()[0].socket, path) << what;
    };
    engine->answerWith("HTTP/1.0 500 Internal Server Error\r\n\r\n{}");
    keptAfter("an error");
    // Without a memory of it, as the command line asks, nothing is listed but it is named.
    EngineListings fresh;
    EXPECT_TRUE(DockerClient::engines({path}, nullptr, &fresh).empty());
    ASSERT_EQ(fresh.silent().size(), 1u);
    EXPECT_EQ(fresh.silent()[0].name, listed[0].name);

    engine->answerWith(ok(twoContainers));
    // Comparing whole engines shows that answered and isCurrent are back to true as well.
    EXPECT_EQ(DockerClient::engines({path}, nullptr, &listings), listed);
    EXPECT_TRUE(listings.silent().empty());

    // Half a second past the listing timeout, so the client gives up before the engine closes.
    engine->answerWith("", std::chrono::seconds(DockerClient::listingTimeout) + 500ms);
    keptAfter("no answer in time");
    // 100 characters end inside the first container. The transport hands over such a partial body,
    // so it is the failed parse that must count as no answer.
    engine->answerWith(ok(twoContainers.substr(0, 100)),
                       std::chrono::seconds(DockerClient::listingTimeout) + 500ms);
    keptAfter("a reply cut short");

    // A socket gone is an engine gone: nothing is kept for a new one on the same path.
    engine.reset();
    EXPECT_TRUE(DockerClient::engines({path}, nullptr, &listings).empty());
    // This engine fails from the start, so any container shown here could only come from the
    // memory of the old one.
    FakeEngine failing("HTTP/1.0 500 Internal Server Error\r\n\r\n", {}, path);
    EXPECT_TRUE(DockerClient::engines({path}, nullptr, &listings).empty());
    EXPECT_EQ(listings.silent().size(), 1u);
}

TEST(DockerClientEngines, ASocketThatStoppedAcceptingIsNotWaitedFor) {
    // The engine lists its containers, then accepts no more, its backlog full: a blocking
    // connect to learn who serves it, or to ask its version, would wait forever.
    TemporaryDirectory directory("tarnwick-stopped");
    const auto path = directory.path() + "/docker.sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the field leaves the final zero from the initialisation
    // in place.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> waiting;
    // Takes the listing request, fills the backlog, and only then answers. The order matters: with
    // the reply sent first, the client's next connect could still find room in the queue.
    std::thread engine([&] {
        const int served = ::accept(listener, nullptr, nullptr);
        char request[1024];
        [[maybe_unused]] const auto got = ::recv(served, request, sizeof request, 0);
        for (;;) {
            // Non-blocking, so that the connect that finds the backlog full fails and ends the
            // loop instead of hanging. The count is left open because the kernel queues one
            // connection even for a backlog of 0.
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
                0) {
                ::close(client);
                break;
            }
            // Kept open until the end, so that the queue stays full while the client tries to
            // connect again.
            waiting.push_back(client);
        }
        const auto reply = ok(twoContainers);
        ::send(served, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(served);
    });

    const auto started = std::chrono::steady_clock::now();
    const auto engines = DockerClient::engines({path});
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::seconds(DockerClient::listingDeadline + 2));
    // The join also makes waiting ready to be read here, as the thread fills it without a lock.
    engine.join();
    ASSERT_EQ(engines.size(), 1u); // listed, though nobody could tell what serves it
    EXPECT_EQ(engines[0].containers.size(), 2u);
    EXPECT_FALSE(engines[0].daemon);
    // An empty name, not the fallback to Docker, which is for an engine that did answer its
    // version request.
    EXPECT_EQ(engines[0].name, "");
    for (const int client : waiting)
        ::close(client);
    ::close(listener);
}
