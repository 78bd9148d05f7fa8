#!/usr/bin/python3
"""The Debian package, from building it to removing it again: scripts/package.sh makes it, its
fields and files are read with dpkg-deb, it is installed with dpkg -i, the installed programs
are used (the command line, and the tray app on an X server with a tray host), and dpkg -r
removes it. The machine is left as it was, also when a step fails: a package of the same name
that was installed before the test is never touched (the test is skipped), and a run that was
killed midway is cleaned up by the next one.

Needs root or password-less sudo; otherwise skipped (exit 77).
"""
import io
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PACKAGE = "tarnwick"
# Written while the package is installed by this test; found by the next run if this one dies.
MARKER = "/var/tmp/tarnwick-package-test.installed"
SKIP = 77
# Well inside the test's ctest timeout, so the cleanup always runs.
DEADLINE = 1500  # seconds

os.environ["TARNWICK_TRAY"] = "/usr/bin/tarnwick-tray"
os.environ.setdefault("TARNWICK_LISTENER", os.path.join(SOURCE, "tests/support/listener.py"))
sys.path.insert(0, os.path.join(SOURCE, "tests/gui"))
import tray_e2e  # noqa: E402  (reads TARNWICK_TRAY when imported)

SUDO = [] if os.geteuid() == 0 else ["sudo", "-n"]


def run(*command, check=True, timeout=120, **options):
    return subprocess.run(list(command), capture_output=True, text=True, check=check,
                          timeout=timeout, **options)


def status():
    """The package's dpkg status: "installed", "not-installed", "config-files"..."""
    result = run("dpkg-query", "-W", "-f=${db:Status-Status}", PACKAGE, check=False)
    return result.stdout.strip() if result.returncode == 0 else "not-installed"


def dpkg(*arguments):
    """dpkg as root; waits while another package manager holds the lock."""
    end = time.time() + 300
    while True:
        result = run(*SUDO, "dpkg", *arguments, check=False, timeout=300)
        if result.returncode == 0 or "lock" not in result.stderr or time.time() > end:
            return result
        time.sleep(2)


def remove():
    result = dpkg("-r", PACKAGE)
    if status() == "config-files":
        dpkg("--purge", PACKAGE)
    run(*SUDO, "rm", "-f", MARKER, check=False)
    return result


def expected_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        version = re.search(r"project\(Tarnwick VERSION ([0-9.]+)", f.read()).group(1)
    commit = run("git", "-C", SOURCE, "rev-parse", "--short=10", "HEAD", check=False)
    build = commit.stdout.strip() if commit.returncode == 0 else "\u2014"
    return version, f"tarnwick {version} ({build})"


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        built = run(f"{SOURCE}/scripts/package.sh", timeout=DEADLINE)
        cls.deb = built.stdout.strip().splitlines()[-1]
        cls.version, cls.version_text = expected_version()

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def test_1_fields_and_files(self):
        self.assertEqual(os.path.basename(self.deb),
                         f"{PACKAGE}_{self.version}_{self.field('Architecture')}.deb")
        self.assertEqual(self.field("Package"), PACKAGE)
        self.assertEqual(self.field("Version"), self.version)
        self.assertEqual(self.field("Section"), "utils")
        self.assertEqual(self.field("Homepage"), "")  # no web site yet
        description = self.field("Description").splitlines()
        self.assertEqual(description[0], "Your local servers in the system tray")
        self.assertGreater(len(description), 2)  # and a long description
        self.assertTrue(all(len(line) < 80 for line in description), description)
        # Computed from the programs' libraries, plus the display plugins Qt loads itself.
        depends = [d.strip().split()[0] for d in self.field("Depends").split(",")]
        for library in ["libc6", "libqt6widgets6", "libqt6svg6", "libqrencode4", "libutf8proc2",
                        "qt6-qpa-plugins"]:
            self.assertIn(library, depends)

        files = {line.split()[-1].lstrip(".") for line in
                 run("dpkg-deb", "-c", self.deb).stdout.splitlines()
                 if not line.startswith("d")}
        app_id = "dev.tarnwick.Tarnwick"
        for path in ["/usr/bin/tarnwick", "/usr/bin/tarnwick-tray",
                     f"/usr/share/applications/{app_id}.desktop",
                     f"/usr/share/metainfo/{app_id}.metainfo.xml",
                     f"/usr/share/icons/hicolor/scalable/apps/{app_id}.svg",
                     f"/usr/share/icons/hicolor/48x48/apps/{app_id}.png",
                     "/usr/share/man/man1/tarnwick.1",
                     "/usr/share/bash-completion/completions/tarnwick",
                     "/usr/share/doc/tarnwick/copyright"]:
            self.assertIn(path, files)
        self.assertTrue(all(f.startswith("/usr/") for f in files), files)

    def test_1_copyright_is_machine_readable(self):
        tree = subprocess.run(["dpkg-deb", "--fsys-tarfile", self.deb], capture_output=True,
                              check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(tree)) as files:
            text = files.extractfile("./usr/share/doc/tarnwick/copyright").read().decode()
        header, files_paragraph, licence = text.rstrip("\n").split("\n\n")
        self.assertIn("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
                      header.splitlines())
        self.assertEqual(files_paragraph.splitlines(), [
            "Files: *", "Copyright: 2026 Tarnwick contributors", "License: Expat"])
        # The licence paragraph is LICENSE's text, each line indented, blank lines as " .".
        name, *lines = licence.splitlines()
        self.assertEqual(name, "License: Expat")
        self.assertTrue(all(line.startswith(" ") for line in lines), lines)
        with open(os.path.join(SOURCE, "LICENSE")) as f:
            source = f.read()
        expected = source[source.index("Permission is hereby granted"):].strip()
        self.assertEqual("\n".join("" if line == " ." else line[1:] for line in lines), expected)

    def test_2_install_use_and_remove(self):
        home = tempfile.mkdtemp(prefix="tarnwick-package-home-")
        servers = tray_e2e.Servers(home)
        session = None
        app = None
        run(*SUDO, "touch", MARKER)
        try:
            installed = dpkg("-i", self.deb)
            self.assertEqual(installed.returncode, 0, installed.stderr)
            self.assertEqual(status(), "installed")

            env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config")
            self.assertEqual(run("tarnwick", "--version", env=env).stdout.strip(),
                             self.version_text)
            self.assertEqual(run("which", "tarnwick").stdout.strip(), "/usr/bin/tarnwick")
            pid, port = servers.start("deb-check", listen="127.0.0.1:0")
            listed = json.loads(run("tarnwick", "list", "--json", env=env).stdout)
            self.assertIn((pid, [port], "deb-check"),
                          [(s["pid"], s["ports"], s["title"]) for s in listed])

            # The installed tray app, started as the desktop entry starts it.
            session = tray_e2e.Session("trayer")
            app = tray_e2e.TrayApp(session, home, servers.ports)
            app.wait_for_icon()
            tree = session.accessible(
                app.pid, during=f"{tray_e2e.HERE}/click-tray.sh left {app.pid}")
            self.assertIn("'deb-check'", tree)
        finally:
            if app:
                app.quit()
            if session:
                session.stop()
            servers.stop()
            shutil.rmtree(home, ignore_errors=True)
            removed = remove()
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertEqual(status(), "not-installed")
        self.assertFalse(os.path.exists("/usr/bin/tarnwick"))
        self.assertFalse(os.path.exists("/usr/share/applications/dev.tarnwick.Tarnwick.desktop"))


def prepare():
    """Whether the test may change the machine; cleans up after a run that was killed."""
    if SUDO and run("sudo", "-n", "true", check=False).returncode != 0:
        return "installing a package needs root or password-less sudo"
    if status() != "not-installed":
        if not os.path.exists(MARKER):
            return f"a {PACKAGE} package is installed already; it is left as it is"
        remove()  # left by a run of this test that was killed
    if os.path.exists("/usr/bin/tarnwick"):
        return "/usr/bin/tarnwick exists and belongs to no package of ours"
    return None


if __name__ == "__main__":
    reason = prepare()
    if reason:
        print(f"skipped: {reason}")
        sys.exit(SKIP)

    def interrupted(number, _frame):
        raise KeyboardInterrupt(signal.Signals(number).name)

    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGALRM):
        signal.signal(number, interrupted)
    signal.alarm(DEADLINE)
    os.makedirs(tray_e2e.ARTIFACTS, exist_ok=True)
    unittest.main(verbosity=2)
