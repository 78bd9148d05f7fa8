/*
 * Checks how a process's arguments and executable path become the short label shown for it. The
 * first tests feed whole command lines through Describer::command: ordinary ones, rewritten
 * process titles, inline code and empty arguments. The later ones pin down smaller rules, namely
 * which argument counts as a subcommand and how a script path is shortened. Most are tables of
 * input and expected text, so a new rule usually means a new row.
 */
#include "tarnwick/naming/Describer.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace tarnwick;

namespace {
// Splits at whitespace and knows no quotes, so an argument that is empty or contains a space
// cannot be written this way. The tests below pass such arguments as vectors.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}
} // namespace

TEST(DescriberCommand, Labels) {
    // Options and their values are passed over to reach the script: "node -r dotenv/config
    // server.js" gives "server.js". A script below node_modules is named after its package or
    // tool, and a plain word after it may follow, as in "next dev". The label for "npm run dev"
    // keeps two words, but npm started through node keeps one. In "npm --prefix app run dev" the
    // option's value is taken for the subcommand, giving "npm app".
    const std::pair<const char*, const char*> cases[] = {
        {"node server.js", "server.js"},
        {"node -r dotenv/config server.js", "server.js"},
        {"node --inspect=9229 /Users/u/app/node_modules/.bin/vite", "vite"},
        {"node /Users/u/app/node_modules/next/dist/bin/next dev", "next dev"},
        {"node /usr/local/bin/npm run dev", "npm run"},
        {"npm run dev", "npm run dev"},
        {"npx vite --port 5173", "npx vite"},
        {"uv run uvicorn main:app", "uv run uvicorn"},
        {"bun run dev", "bun dev"},
        {"bun run --hot src/index.ts", "index.ts"},
        {"bun run", "bun"},
        {"deno run --allow-net server.ts", "server.ts"},
        {"deno task start", "deno start"},
        {"python3 -m http.server 8000", "http.server"},
        {"python -m flask run", "flask run"},
        {"python manage.py runserver 0.0.0.0:8000", "manage.py runserver"},
        {"ruby bin/rails server -p 3000", "rails server"},
        {"java -jar app.jar", "app.jar"},
        {"ssh -N -L 5432:db:5432 host", "ssh tunnel"},
        {"/opt/homebrew/bin/hugo server", "hugo server"},
        {"redis-server /usr/local/etc/redis.conf", "redis-server"},
        {"postgres -D /usr/local/var/postgres", "postgres"},
        {"npm --prefix app run dev", "npm app"},
        {"yarn", "yarn"},
        {"pnpm exec vite", "pnpm exec vite"},
        {"python3 -m", "python3"},
        {"node -e", "node -e"},
        {"python3 -c", "python3 -c"},
        {"python3 -u -c pass", "python3 -c"},
        {"php -S localhost:17082", "php -S"},
        {"php8.2 -S 0.0.0.0:8000 -t public", "php8.2 -S"},
        {"php -r echo;", "php -r"},
        {"ruby -run -e httpd . -p 17083", "ruby httpd"},
        {"ruby -e puts", "ruby -e"},
        {"python3 -m ipykernel_launcher -f /run/kernel-1.json", "ipykernel_launcher"},
        {"node /Users/u/app/node_modules/@scope/tool/dist/cli.mjs", "@scope/tool"},
        {"node /Users/u/app/node_modules/react-scripts/scripts/start.js", "react-scripts"},
        {"node /Users/u/app/node_modules/vite/bin/vite.js", "vite"},
        {"node /usr/local/bin/serve.js", "serve"},
        // Paths users meet on Linux.
        {"/usr/bin/python3.11 -m http.server", "http.server"},
        {"/usr/lib/jvm/java-17-openjdk-amd64/bin/java -jar /srv/app/service.jar", "service.jar"},
        {"/home/u/.nvm/versions/node/v20.11.0/bin/node /home/u/shop/web/node_modules/.bin/vite",
         "vite"},
        {"node /home/u/.npm/_npx/1415fee72ff6294b/node_modules/.bin/serve", "serve"},
        {"/home/u/.cargo/bin/cargo-watch watch", "cargo-watch watch"},
    };
    // The executable "/x/y" matches no expected label, so a label wrongly taken from it would fail
    // the row.
    for (const auto& [line, label] : cases)
        EXPECT_EQ(Describer::command(words(line), "/x/y"), label) << line;
}

TEST(DescriberCommand, LabelsOfProgramsThatRenameThemselvesOrRunCode) {
    // A program that rewrites its title can leave the whole text in the first argument, so these
    // rows hold arguments as vectors. The title wins over the executable: redis-server is reported
    // although the file is redis-check-rdb. "/home/u/My Tools/serve" must not be cut at its space.
    // Inline code after -c stays out of the label, even where it contains slashes or spaces.
    const struct {
        std::vector<std::string> arguments;
        const char* executable;
        const char* label;
    } cases[] = {
        // Debian's redis-server is a link to redis-check-rdb.
        {{"/usr/bin/redis-server *:17380", "", ""}, "/usr/bin/redis-check-rdb", "redis-server"},
        {{"nginx: master process nginx -g daemon off;"}, "/usr/sbin/nginx", "nginx"},
        {{"nginx: worker process"}, "/usr/sbin/nginx", "nginx"},
        {{"postgres: checkpointer "}, "/usr/lib/postgresql/15/bin/postgres", "postgres"},
        {{"/home/u/My Tools/serve"}, "/home/u/My Tools/serve", "serve"},
        {{"python3", "-c", "import http.server\nhttp.server.test(port=17084) # a/b"},
         "/usr/bin/python3.11",
         "python3 -c"},
        {{"/usr/bin/python3", "-c",
          "from multiprocessing.spawn import spawn_main; spawn_main(tracker_fd=5, pipe_handle=7)",
          "--multiprocessing-fork"},
         "/usr/bin/python3.11",
         "python3 -c"},
        {{"php", "-S", "localhost:17082"}, "/usr/bin/php8.2", "php -S"},
        {{"ruby", "-run", "-e", "httpd", ".", "-p", "17083"}, "/usr/bin/ruby3.1", "ruby httpd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describer::command(c.arguments, c.executable), c.label) << c.arguments.front();
    // This is the label that the table above yields for "python3 -m ipykernel_launcher", so the
    // check works on labels as command produces them.
    EXPECT_TRUE(Describer::isPrivateHelper("ipykernel_launcher"));
    EXPECT_FALSE(Describer::isPrivateHelper("jupyter-notebook"));
}

// A title is cut at the first space after leading blanks are skipped. With no arguments, or an
// empty first one, the executable's file name is used. An argument of blanks alone is neither: it
// comes back unchanged.
TEST(DescriberCommand, TitlesAndEmptyArguments) {
    EXPECT_EQ(Describer::command({"next-server (release 15)"}, "/usr/bin/node"), "next-server");
    EXPECT_EQ(Describer::command({"  postgres: writer  "}, ""), "postgres");
    EXPECT_EQ(Describer::command({"   "}, "/usr/bin/x"), "   ");
    EXPECT_EQ(Describer::command({}, "/usr/local/bin/caddy"), "caddy");
    EXPECT_EQ(Describer::command({""}, "/usr/local/bin/caddy"), "caddy");
    EXPECT_EQ(Describer::command({"/opt/my app/bin/server"}, ""),
              "server"); // a path keeps its spaces
    // A deleted-and-reinstalled binary: the path as read, without the kernel's mark.
    EXPECT_EQ(Describer::command({"/usr/local/bin/caddy", "run"}, "/usr/local/bin/caddy"),
              "caddy run");
}

TEST(DescriberCommand, SubcommandBoundaries) {
    using V = std::vector<std::string>;
    // The limit is 20 characters, not bytes, and the first character must be a letter, ASCII or
    // not. Any of = : . / rules the word out. What follows the first argument does not matter:
    // "serve" is found before "--port". The literal after \xA9 is split because a hex escape would
    // otherwise swallow the letters a to f that follow it.
    const std::pair<V, std::optional<std::string>> cases[] = {
        {V{"abcdefghijklmnopqrst"}, "abcdefghijklmnopqrst"}, // 20 characters
        {V{"abcdefghijklmnopqrstu"}, std::nullopt},          // 21
        {V{"\xC3\xA9"
           "abcdefghijklmnopqrs"},
         "\xC3\xA9"
         "abcdefghijklmnopqrs"},             // 20 characters, 21 bytes
        {V{"\xC3\xA9tude"}, "\xC3\xA9tude"}, // starts with a non-ASCII letter
        {V{"\xD9\xA1run"}, std::nullopt},    // starts with an Arabic-Indic digit
        {V{"1run"}, std::nullopt},
        {V{"-v"}, std::nullopt},
        {V{"a=b"}, std::nullopt},
        {V{"a:b"}, std::nullopt},
        {V{"a.b"}, std::nullopt},
        {V{"a/b"}, std::nullopt},
        {V{""}, std::nullopt},
        {V{}, std::nullopt},
        {V{"serve", "--port"}, "serve"},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(Describer::subcommand(arguments), expected)
            << (arguments.empty() ? "" : arguments[0]);
}

TEST(DescriberCommand, ScriptNames) {
    // Outside node_modules the last path component is kept with its extension, as in "main.py".
    // Under node_modules/.bin the extension goes: "next.cjs" gives "next". Paths that stop at
    // node_modules, .bin or a scope have no package to name and give their last component, while
    // "/" and the empty string come back as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"server.js", "server.js"},
        {"bin/rails", "rails"},
        {"/home/app/main.py", "main.py"},
        {"/", "/"},
        {"", ""},
        {"/a/node_modules", "node_modules"},
        {"/a/node_modules/.bin", ".bin"},
        {"/a/node_modules/.bin/next.cjs", "next"},
        {"/a/node_modules/@scope", "@scope"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(Describer::scriptName(path), name) << path;
    // One extension is removed at most, so "a.d.ts" keeps its ".d", and a Python extension is left
    // alone.
    EXPECT_EQ(Describer::trimScriptExtension("a.d.ts"), "a.d");
    EXPECT_EQ(Describer::trimScriptExtension("x.mjs"), "x");
    EXPECT_EQ(Describer::trimScriptExtension("x.py"), "x.py");
}
