/*
 * Turns a process's arguments into a short label such as "git status". command() settles on a
 * program name from argument 0 or the executable path, then tests the special cases in order, and
 * the first that fits returns. Interpreters go through inlineLabel() and then scriptLabel(), which
 * names a script through scriptName(); package runners keep their first words; other programs get
 * at most one subcommand.
 */
#include "io/PathText.h"
#include "tarnwick/naming/Describer.h"
#include "tarnwick/naming/Utf8.h"

#include <algorithm>
#include <array>

namespace tarnwick::Describer {

namespace {

constexpr std::array<std::string_view, 4> scriptExtensions{".js", ".mjs", ".cjs", ".ts"};
// Options whose value is the next argument. Both are skipped together, or the value would be
// mistaken for the script.
constexpr std::array<std::string_view, 8> valueFlags{
    "-r", "--require", "--import",      "--loader", "--experimental-loader",
    "-e", "--eval",    "--inspect-port"};
constexpr std::array<std::string_view, 3> runWords{"run", "task", "x"};
constexpr std::size_t subcommandLimit = 20; // characters

bool contains(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

template <std::size_t N>
bool isOneOf(std::string_view text, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Only the first element of after is considered: "server.js --port start" stays "server.js".
std::string withSubcommand(std::string label, std::span<const std::string> after) {
    if (const auto word = subcommand(after)) {
        label += ' ';
        label += *word;
    }
    return label;
}

bool isCodeOption(std::string_view option) {
    return option == "-e" || option == "--eval" || option == "-p" || option == "--print";
}

// What an interpreter runs when it is not a script: code given on the command line ("python3
// -c"), PHP's built-in web server ("php -S"), or a command of Ruby's un library ("ruby -run -e
// httpd" is "ruby httpd"). Absent when a script or module comes first: it names the program.
std::optional<std::string> inlineLabel(const std::string& name, std::span<const std::string> rest) {
    const bool python = name.starts_with("python") || Utf8::lowercased(name) == "python";
    const bool php = name.starts_with("php");
    const bool ruby = name.starts_with("ruby");
    bool unLibrary = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string_view option = rest[i];
        // A script or module ends the search, as later options belong to it and not to the
        // interpreter.
        if (!option.starts_with('-') || option == "-m" || option == "--module") return std::nullopt;
        if (python && option == "-c") return name + " -c";
        if (php && (option == "-S" || option == "-r")) return name + " " + rest[i];
        if (ruby && option == "-run") unLibrary = true;
        // Must come before the valueFlags test: "-e" and "--eval" are in that list too and would
        // be skipped with their code.
        if (isCodeOption(option)) {
            // After "-run", the argument of "-e" is a command name, not code; if it does not pass
            // as a subcommand, the label falls back to "ruby -e".
            if (unLibrary && i + 1 < rest.size())
                if (const auto command = subcommand(rest.subspan(i + 1, 1)))
                    return name + " " + *command;
            return name + " " + rest[i];
        }
        if (isOneOf(option, valueFlags)) ++i;
    }
    return std::nullopt;
}

// A title a process gave itself in argument 0: its first word, without the colon some put after
// it ("nginx: master process …").
std::string titleWord(std::string_view title) {
    const auto start = title.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string(title);
    auto word = title.substr(start);
    word = word.substr(0, word.find(' '));
    while (word.size() > 1 && word.ends_with(':'))
        word.remove_suffix(1);
    return std::string(word);
}

} // namespace

// Accepts a plain word only. Options, paths, assignments, host:port pairs and file names are
// refused, so that arguments which are data stay out of the label.
std::optional<std::string> subcommand(std::span<const std::string> arguments) {
    if (arguments.empty()) return std::nullopt;
    const std::string_view s = arguments.front();
    if (s.starts_with('-')) return std::nullopt;
    for (const char c : {'/', '=', ':', '.'})
        if (contains(s, c)) return std::nullopt;
    if (!Utf8::startsWithLetter(s) || Utf8::characterCount(s) > subcommandLimit)
        return std::nullopt;
    return std::string(s);
}

std::optional<std::string> scriptLabel(std::span<const std::string> arguments) {
    std::size_t i = 0;
    while (i < arguments.size()) {
        const std::string_view element = arguments[i];
        if ((element == "-m" || element == "--module") && i + 1 < arguments.size())
            return withSubcommand(arguments[i + 1], arguments.subspan(i + 2));
        if (!element.starts_with('-'))
            return withSubcommand(scriptName(element), arguments.subspan(i + 1));
        // For "-r dotenv/config server.js" this steps over two elements and lands on "server.js".
        i += isOneOf(element, valueFlags) ? 2 : 1;
    }
    return std::nullopt;
}

std::string trimScriptExtension(std::string_view name) {
    for (const auto extension : scriptExtensions)
        if (name.ends_with(extension))
            return std::string(name.substr(0, name.size() - extension.size()));
    return std::string(name);
}

std::string scriptName(std::string_view path) {
    const auto parts = PathText::components(path);
    // Searched from the end, so a nested dependency wins: "node_modules/a/node_modules/b/cli.js"
    // gives "b".
    const auto lastModules = std::find(parts.rbegin(), parts.rend(), "node_modules");
    if (lastModules != parts.rend()) {
        // Tested before the package name, because a package may ship several programs:
        // "node_modules/typescript/bin/tsc" gives "tsc".
        if (parts.size() >= 2 && parts[parts.size() - 2] == "bin")
            return trimScriptExtension(parts.back());
        const auto pkg = lastModules.base(); // the part right after the last "node_modules"
        if (pkg != parts.end()) {
            // ".bin" is no package, so the entry in it gives the name: "node_modules/.bin/vite" is
            // "vite".
            if (*pkg == ".bin" && pkg + 1 != parts.end()) return trimScriptExtension(*(pkg + 1));
            // A scoped package needs two parts: "node_modules/@scope/tool/dist/cli.js" gives
            // "@scope/tool".
            if (pkg->starts_with('@') && pkg + 1 != parts.end())
                return std::string(*pkg) + "/" + std::string(*(pkg + 1));
            return std::string(*pkg);
        }
    }
    // Without any component, as for "/" or an empty text, the path is returned as it came.
    if (parts.empty()) return std::string(path);
    if (parts.size() == 1) return std::string(parts.front());
    // The extension goes only under "bin": "/opt/bin/serve.js" is "serve", but
    // "/srv/api/server.js" stays "server.js".
    if (parts[parts.size() - 2] == "bin") return trimScriptExtension(parts.back());
    return std::string(parts.back());
}

std::string command(const std::vector<std::string>& arguments, std::string_view executablePath) {
    std::string_view first =
        arguments.empty() ? executablePath : std::string_view(arguments.front());

    // A process that rewrote its argument 0 into a title: the title's first word, or the
    // program whose path begins the title ("/usr/bin/redis-server *:6379"). A path with spaces
    // in its directories ("/opt/my app/bin/server") is still a path.
    if (contains(first, ' ')) {
        if (!first.starts_with('/')) return titleWord(first);
        // Only a space in the last component marks a title. "/usr/bin/redis-server *:6379" is cut
        // at its first space and gives "redis-server"; "/opt/my app/bin/server" falls through as a
        // path.
        if (contains(PathText::lastComponent(first), ' '))
            return std::string(PathText::lastComponent(first.substr(0, first.find(' '))));
    }
    if (first.empty()) first = executablePath;
    const std::string name(PathText::lastComponent(first));
    const std::span<const std::string> rest =
        arguments.size() > 1 ? std::span<const std::string>(arguments).subspan(1)
                             : std::span<const std::string>{};

    if ((name == "bun" || name == "deno") && !rest.empty() && isOneOf(rest.front(), runWords)) {
        for (std::size_t i = 1; i < rest.size(); ++i) {
            const std::string_view element = rest[i];
            if (element.starts_with('-')) continue;
            // A word without slash or dot is taken as a task name, so "bun run dev" is "bun dev".
            // "bun run src/index.ts" leaves the loop and is labelled "index.ts" as a script.
            if (!contains(element, '/') && !contains(element, '.')) return name + " " + rest[i];
            break;
        }
        return scriptLabel(rest.subspan(1)).value_or(name);
    }

    if (isInterpreter(name)) {
        // Asked first, since scriptLabel() does not know "-c" and would take the code after it for
        // a script path.
        if (auto label = inlineLabel(name, rest)) return std::move(*label);
        return scriptLabel(rest).value_or(name);
    }

    if (packageRunners().contains(name)) {
        std::string label = name;
        // One word is kept, or two when the first is "run" or "exec", which says little alone:
        // "run build extra" keeps "run build". Options are passed over without counting.
        std::size_t keep = 1;
        std::size_t kept = 0;
        for (const auto& element : rest) {
            if (element.starts_with('-')) continue;
            if (kept == 0 && (element == "run" || element == "exec")) keep = 2;
            if (kept == keep) break;
            label += ' ';
            label += element;
            ++kept;
        }
        return label;
    }

    // Returned before the subcommand step, which could otherwise add a plain host name to the
    // label.
    if (name == "ssh") return "ssh tunnel";
    return withSubcommand(name, rest);
}

} // namespace tarnwick::Describer
