// In-process costs of the scan's parts, and the floor they are measured against.
#include "../floor/ScanFloor.h"
#include "tarnwick/engines/DockerClient.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/naming/DesktopIndex.h"
#include "tarnwick/scan/ListenerScanner.h"
#include "tarnwick/scan/ServerScanner.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tarnwick;

namespace {

void Floor(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(floorScan(::getuid()));
}

// Scans for the same user id as Floor, so the two times can be set side by side.
void ListenerScan(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ListenerScanner::scan(::getuid()));
}

void ServerScan(benchmark::State& state) {
    // HOME is looked up once, before the timed loop. The root directory stands in when it is
    // unset.
    const char* home = std::getenv("HOME");
    for (auto _ : state)
        benchmark::DoNotOptimize(ServerScanner::scan(home ? home : "/", false));
}

// Reading and resolving a desktop with 300 installed applications, as a first scan does.
void DesktopIndexLoad(benchmark::State& state) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tarnwick-bench-XXXXXX";
    const std::string directory = ::mkdtemp(pattern);
    const auto applications = directory + "/applications";
    std::filesystem::create_directories(applications);
    std::vector<std::string> programs;
    for (const auto& file : std::filesystem::directory_iterator("/usr/bin"))
        programs.push_back(file.path().filename().string());
    // Directory iteration order is unspecified. Sorting ties each App number to the same program
    // from run to run, as long as /usr/bin does not change.
    std::sort(programs.begin(), programs.end());
    // Gives each entry the name of a program that really exists, and starts over when there are
    // fewer than 300: with 120 programs, App 120 gets programs[0] again. Each temporary stream
    // closes at the end of its statement, so the files are complete on disk before the timed loop
    // reads them.
    for (int i = 0; i < 300; ++i)
        std::ofstream(applications + "/org.example.App" + std::to_string(i) + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=App " << i
            << "\nIcon=app\nExec=" << programs[static_cast<std::size_t>(i) % programs.size()]
            << " %U\n";
    const char* path = std::getenv("PATH");
    for (auto _ : state)
        benchmark::DoNotOptimize(DesktopIndex::load({applications}, path ? path : "/usr/bin"));
    // The library may call this function several times while it settles on an iteration count.
    // Each call therefore builds its own directory and removes it here, outside the timed loop.
    std::filesystem::remove_all(directory);
}

void CommandLabels(benchmark::State& state) {
    using Args = std::vector<std::string>;
    // Each item pairs an argument list with the path of the executable behind it, and the two need
    // not match: npm runs as node, and next-server has replaced its arguments with a single title.
    const std::vector<std::pair<Args, std::string>> mix{
        {{"node", "/home/u/code/shop/node_modules/.bin/vite", "--port", "5173"}, "/usr/bin/node"},
        {{"npm", "run", "dev"}, "/home/u/.nvm/versions/node/v20.11.0/bin/node"},
        {{"python3", "-m", "http.server", "8000"}, "/usr/bin/python3.11"},
        {{"/usr/lib/postgresql/15/bin/postgres", "-D", "/var/lib/postgresql/15/main"},
         "/usr/lib/postgresql/15/bin/postgres"},
        {{"ruby", "bin/rails", "server"}, "/usr/bin/ruby3.1"},
        {{"java", "-Xmx2g", "-jar", "/home/u/app/target/app-1.0.jar"},
         "/usr/lib/jvm/java-17-openjdk-amd64/bin/java"},
        {{"next-server (v14.1.0)"}, "/usr/bin/node"},
        {{"/home/u/go/bin/api", "--listen", ":8080"}, "/home/u/go/bin/api"},
        {{"ssh", "-N", "-L", "5432:db:5432", "bastion"}, "/usr/bin/ssh"},
        {{"uv", "run", "uvicorn", "app.main:app", "--reload"}, "/home/u/.local/bin/uv"},
    };
    for (auto _ : state)
        for (const auto& [arguments, path] : mix)
            benchmark::DoNotOptimize(Describer::command(arguments, path));
    // One iteration labels the whole mix, so the reported time is for all ten commands, while the
    // item rate counts single commands.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mix.size()));
}

// Builds one JSON array of 500 containers ahead of the loop, so only the parsing is timed.
// Container 7, for example, has the name /proj-web-7 and publishes port 10007 twice, once for IPv4
// and once for IPv6.
void ParseContainers(benchmark::State& state) {
    std::string reply = "[";
    for (int i = 0; i < 500; ++i) {
        // The comma goes before every element but the first, which leaves no trailing comma to
        // make the JSON invalid.
        if (i) reply += ",";
        reply +=
            R"({"Id":")" + std::to_string(1000000 + i) + R"(abcdef","Names":["/proj-web-)" +
            std::to_string(i) +
            R"("],"Image":"docker.io/library/nginx:1.25","Command":"nginx -g 'daemon off;'","Created":1700000000,)"
            R"("Ports":[{"IP":"0.0.0.0","PrivatePort":80,"PublicPort":)" +
            std::to_string(10000 + i) +
            R"(,"Type":"tcp"},{"IP":"::","PrivatePort":80,"PublicPort":)" +
            std::to_string(10000 + i) +
            R"(,"Type":"tcp"}],"Labels":{"com.docker.compose.project":"proj","com.docker.compose.service":"web"},)"
            R"("State":"running","Status":"Up 2 hours","NetworkSettings":{"Networks":{"bridge":{"IPAddress":"172.17.0.2"}}},"Mounts":[]})";
    }
    reply += "]";
    for (auto _ : state)
        benchmark::DoNotOptimize(DockerClient::parseContainers(reply, "/run/docker.sock"));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply.size()));
}

void DecodeChunks(benchmark::State& state) {
    std::string body;
    const std::string chunk(4096, 'x');
    // Chunk sizes are hexadecimal: 1000 is 4096, the length of the chunk. Each round adds 4104
    // bytes with its framing, so the body passes the loop's bound by less than that and, with the
    // 5-byte terminator, still ends below maximumResponse.
    while (body.size() < DockerClient::maximumResponse - 8192)
        body += "1000\r\n" + chunk + "\r\n";
    // A chunk of size zero ends a chunked body.
    body += "0\r\n\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(DockerClient::decodeChunks(body));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

} // namespace

BENCHMARK(Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(ListenerScan)->Unit(benchmark::kMillisecond);
BENCHMARK(ServerScan)->Unit(benchmark::kMillisecond);
BENCHMARK(DesktopIndexLoad)->Unit(benchmark::kMillisecond);
// Shown in microseconds, unlike the others, because labelling a handful of commands touches far
// less data.
BENCHMARK(CommandLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseContainers)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeChunks)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
