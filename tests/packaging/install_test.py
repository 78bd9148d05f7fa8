#!/usr/bin/python3
"""What `cmake --install` puts on the machine, checked with Debian's own validators and by using
it: the desktop entry, the icons, the AppStream metainfo, the manual pages and the shell
completion, installed from the build tree into a temporary prefix.

Needs TARNWICK_BUILD_DIR (the configured and built tree) and TARNWICK_LISTENER.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = os.environ.get("TARNWICK_BUILD_DIR", "")
LISTENER = os.environ.get("TARNWICK_LISTENER", "")
APP_ID = "dev.tarnwick.Tarnwick"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
SYMBOLIC = [f"{APP_ID}-symbolic", f"{APP_ID}-idle-symbolic"]  # the tray icon, open and closed


def run(*command, env=None, check=True):
    return subprocess.run(list(command), capture_output=True, text=True, env=env, check=check,
                          timeout=60)


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(26)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    width, height, depth, colour = struct.unpack(">IIBB", header[16:26])
    return width, height, colour


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="tarnwick-install-")
        run("cmake", "--install", BUILD, "--prefix", cls.prefix)
        # A home of its own: what the programs write there (settings, caches) is not installed.
        cls.home = tempfile.mkdtemp(prefix="tarnwick-install-home-")
        cls.env = dict(os.environ, PATH=f"{cls.prefix}/bin:{os.environ['PATH']}",
                       HOME=cls.home, XDG_CONFIG_HOME=f"{cls.home}/config",
                       XDG_CACHE_HOME=f"{cls.home}/cache")
        cls.help = run(f"{cls.prefix}/bin/tarnwick", "--help", env=cls.env).stdout
        cls.version = run(f"{cls.prefix}/bin/tarnwick", "--version", env=cls.env).stdout.split()[1]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)
        shutil.rmtree(cls.home, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def read(self, relative):
        with open(self.path(relative), encoding="utf-8") as f:
            return f.read()

    @classmethod
    def commands_and_options(cls):
        """What `tarnwick --help` offers: its commands and its long options."""
        commands = set(re.findall(r"^  ([a-z]+) ", cls.help, re.M))
        options = set(re.findall(r"(--[a-z][a-z-]*)", cls.help))
        return commands, options

    def test_every_file_is_in_its_place(self):
        found = set()
        for directory, _, files in os.walk(self.prefix):
            for name in files:
                found.add(os.path.relpath(os.path.join(directory, name), self.prefix))
        expected = {
            "bin/tarnwick", "bin/tarnwick-tray",
            f"share/applications/{APP_ID}.desktop",
            f"share/metainfo/{APP_ID}.metainfo.xml",
            f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
            "share/man/man1/tarnwick.1", "share/man/man1/tarnwick-tray.1",
            "share/bash-completion/completions/tarnwick",
            "share/zsh/vendor-completions/_tarnwick",
            "share/fish/vendor_completions.d/tarnwick.fish",
            "share/doc/tarnwick/copyright",
        } | {f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in ICON_SIZES} | {
            f"share/icons/hicolor/symbolic/apps/{name}.svg" for name in SYMBOLIC}
        self.assertEqual(found, expected)

    def test_symbolic_tray_icons_can_be_recoloured_by_the_host(self):
        # GTK recolours a symbolic icon's fills, Plasma its ColorScheme-Text class: a stroke
        # or a fixed colour outside them would stay as drawn, dark on a dark panel.
        svg = "{http://www.w3.org/2000/svg}"
        for name in SYMBOLIC:
            with self.subTest(name):
                root = ElementTree.parse(self.path(
                    f"share/icons/hicolor/symbolic/apps/{name}.svg")).getroot()
                self.assertEqual(root.get("viewBox"), "0 0 16 16")
                self.assertIn(".ColorScheme-Text", root.findtext(f"{svg}style"))
                group = root.find(f"{svg}g")
                self.assertEqual((group.get("class"), group.get("fill")),
                                 ("ColorScheme-Text", "currentColor"))
                shapes = [e for e in root.iter() if e.tag[len(svg):] in
                          {"path", "rect", "circle", "ellipse", "polygon", "line", "polyline"}]
                self.assertGreaterEqual(len(shapes), 4)
                for shape in shapes:
                    self.assertIsNone(shape.get("stroke"), shape.attrib)
                    self.assertIn(shape.get("fill"), {None, "currentColor"}, shape.attrib)
                    self.assertNotEqual(shape.tag, f"{svg}line")

    def test_icons_are_rendered_at_their_sizes(self):
        for size in ICON_SIZES:
            width, height, colour = png_size(self.path(f"share/icons/hicolor/{size}x{size}/apps/"
                                                       f"{APP_ID}.png"))
            self.assertEqual((width, height), (size, size))
            self.assertEqual(colour, 6)  # RGBA: the rounded corners stay transparent

    def test_desktop_entry_validates_and_starts_the_tray_app(self):
        entry = f"share/applications/{APP_ID}.desktop"
        result = run("desktop-file-validate", self.path(entry), check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout + result.stderr, r"(error|warning):")
        keys = dict(line.split("=", 1) for line in self.read(entry).splitlines() if "=" in line)
        self.assertTrue(os.access(self.path(f"bin/{keys['Exec']}"), os.X_OK))
        self.assertEqual(keys["Icon"], APP_ID)
        self.assertEqual(keys["Categories"], "Development;Utility;")
        for word in ["port", "server", "localhost"]:
            self.assertIn(word, keys["Keywords"].split(";"))

    def test_metainfo_validates_and_names_this_release(self):
        metainfo = f"share/metainfo/{APP_ID}.metainfo.xml"
        result = run("appstreamcli", "validate", "--no-net", self.path(metainfo), check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = ElementTree.parse(self.path(metainfo)).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.find("releases/release").get("version"), self.version)
        self.assertTrue(os.path.exists(self.path(
            f"share/applications/{root.findtext('launchable')}")))
        self.assertEqual(root.findtext("project_license"), "MIT")
        self.assertIsNone(root.find("url"))  # no web site yet

    def test_desktop_entry_and_metainfo_speak_the_tray_languages(self):
        entry = self.read(f"share/applications/{APP_ID}.desktop")
        keys = dict(line.split("=", 1) for line in entry.splitlines() if "=" in line)
        root = ElementTree.parse(self.path(f"share/metainfo/{APP_ID}.metainfo.xml")).getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        english = [e for e in root.iter("p") if e.get(lang) is None]
        english_items = [e for e in root.iter("li") if e.get(lang) is None]
        for language in ["de", "fr"]:
            with self.subTest(language=language):
                for key in ["Name", "GenericName", "Comment", "Keywords"]:
                    self.assertTrue(keys.get(f"{key}[{language}]"), f"{key}[{language}]")
                self.assertNotEqual(keys[f"Comment[{language}]"], keys["Comment"])
                summaries = [e.text for e in root.findall("summary") if e.get(lang) == language]
                self.assertEqual(len(summaries), 1)
                # Every paragraph and list item of the description, in this language too.
                self.assertEqual(len([e for e in root.iter("p") if e.get(lang) == language]),
                                 len(english))
                self.assertEqual(len([e for e in root.iter("li") if e.get(lang) == language]),
                                 len(english_items))

    def test_manual_pages_format_without_warnings_and_cover_the_command_line(self):
        for page in ["tarnwick.1", "tarnwick-tray.1"]:
            result = run("man", "--warnings", "-l", self.path(f"share/man/man1/{page}"),
                         env=dict(self.env, MANWIDTH="80"))
            self.assertEqual(result.stderr, "", page)
            self.assertIn("SYNOPSIS", re.sub(r".\x08", "", result.stdout))
        text = run("man", "-l", self.path("share/man/man1/tarnwick.1"),
                   env=dict(self.env, MANWIDTH="200")).stdout
        text = re.sub(r".\x08", "", text).replace("\u2010", "-").replace("\u2212", "-")
        commands, options = self.commands_and_options()
        for word in commands | options:
            self.assertRegex(text, rf"(?<![\w-]){re.escape(word)}(?![\w-])", word)
        self.assertIn(self.version, text)
        for status in ["0", "1", "2"]:
            self.assertRegex(text, rf"EXIT STATUS[\s\S]*\n\s+{status}\s")

    def test_completion_files_offer_every_command_and_option(self):
        commands, options = self.commands_and_options()
        for relative in ["share/bash-completion/completions/tarnwick",
                         "share/zsh/vendor-completions/_tarnwick",
                         "share/fish/vendor_completions.d/tarnwick.fish"]:
            text = self.read(relative).replace("-l ", "--")  # fish spells --all as -l all
            for word in commands | options:
                self.assertRegex(text, rf"(?<![\w-]){re.escape(word)}(?![\w-])",
                                 f"{word} in {relative}")
        result = run("zsh", "-n", self.path("share/zsh/vendor-completions/_tarnwick"),
                     check=False)
        self.assertEqual(result.returncode, 0, result.stderr)

    def bash_complete(self, line):
        script = f"""
source {self.path('share/bash-completion/completions/tarnwick')}
COMP_LINE='{line}'
read -ra COMP_WORDS <<< "$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$(( ${{#COMP_WORDS[@]}} - 1 ))
_tarnwick
printf '%s\\n' "${{COMPREPLY[@]}}"
"""
        return run("bash", "-c", script, env=self.env).stdout.split()

    def fish_complete(self, line):
        out = run("fish", "--no-config", "-c",
                  f"source {self.path('share/fish/vendor_completions.d/tarnwick.fish')}; "
                  f"complete -C '{line}'", env=self.env).stdout
        return [entry.split("\t")[0] for entry in out.splitlines()]

    def test_completion_offers_commands_options_and_listening_ports(self):
        server = subprocess.Popen(["python3", LISTENER, os.devnull, "--listen", "127.0.0.1:0"],
                                  stdout=subprocess.PIPE, text=True, start_new_session=True)
        try:
            port = server.stdout.readline().split()[2]
            for complete in [self.bash_complete, self.fish_complete]:
                with self.subTest(complete.__name__):
                    self.assertIn("stop", complete("tarnwick st"))
                    self.assertIn("--containers", complete("tarnwick list --co"))
                    self.assertIn(port, complete("tarnwick list "))
                    self.assertIn(port, complete("tarnwick list --json "))
                    self.assertIn("--force", complete("tarnwick stop --f"))
                    self.assertIn(port, complete("tarnwick stop "))
                    self.assertNotIn(port, complete("tarnwick stop --pid "))
                    self.assertIn("qr", complete("tarnwick q"))
                    self.assertIn("--network", complete("tarnwick url --n"))
                    self.assertIn(port, complete("tarnwick open "))
        finally:
            server.kill()
            server.wait()


if __name__ == "__main__":
    if not BUILD or not LISTENER:
        sys.exit("TARNWICK_BUILD_DIR and TARNWICK_LISTENER must name the build and the listener")
    unittest.main(verbosity=2)
