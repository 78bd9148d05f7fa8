#!/usr/bin/python3
"""tarnwick-tray on a real X server with real tray hosts, driven as a user would drive it.

Each test class starts its own desktop session (Xvfb, a session bus, the accessibility bus and
a tray host) with session.sh and ends it by pid; every server and every copy of the app that a
test starts is ended by pid too. What the windows show is read through AT-SPI, never guessed
from timing. Screenshots go to $TARNWICK_ARTIFACTS.

Needs TARNWICK_TRAY (the binary) and TARNWICK_LISTENER (tests/support/listener.py).
"""
import json
import os
import re
import signal
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from accessible import Accessible, extents
from desktop import (ARTIFACTS, CLI, HERE, LISTENER, TRAY, Servers, Session, TrayApp, alive,
                     listening_ports, set_root_background, wait_for)


def row_extents(tree, title):
    """Where the rows titled title are in an accessible tree: (x, y, width, height) each."""
    pattern = (r"list item '" + re.escape(title) +
               r",[^']*' \[[^]]*\] \{[^}]*\} [^@]*@(\d+),(\d+) (\d+)x(\d+)")
    return [tuple(map(int, found)) for found in re.findall(pattern, tree)]


class TrayTest(unittest.TestCase):
    HOST = "trayer"

    @classmethod
    def setUpClass(cls):
        cls.session = Session(cls.HOST)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="tarnwick-home-")
        self.servers = Servers(self.home)
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            app.quit()
        self.servers.stop()
        shutil.rmtree(self.home, ignore_errors=True)

    def start_app(self, **options):
        app = TrayApp(self.session, self.home, self.servers.ports, **options)
        self.apps.append(app)
        return app

    def stub_browser(self):
        """A PATH whose xdg-open writes the address it was given, then its environment, to
        the file returned along with it."""
        stubs = os.path.join(self.home, "bin")
        os.makedirs(stubs, exist_ok=True)
        opened = os.path.join(self.home, "opened.env")
        with open(os.path.join(stubs, "xdg-open"), "w") as f:
            f.write(f'#!/bin/sh\n{{ echo "URL=$1"; env; }} > {opened}.part && mv {opened}.part {opened}\n')
        os.chmod(os.path.join(stubs, "xdg-open"), 0o755)
        return stubs + ":" + os.environ["PATH"], opened

    def open_panel(self, app):
        """Left-clicks the icon and returns what the popup shows."""
        tree = self.session.accessible(app.pid, during=f"{HERE}/click-tray.sh left {app.pid}")
        wait_for("the popup", lambda: self.session.popup(app.pid))
        return tree


class XEmbedTray(TrayTest):
    HOST = "trayer"

    def test_icon_popup_menu_and_second_copy(self):
        _, shop_port = self.servers.start("shop")
        self.servers.start("blog", listen="127.0.0.1:0")
        app = self.start_app()
        app.wait_for_icon()

        tree = self.open_panel(app)
        self.assertIn("'shop'", tree)
        self.assertIn("'blog'", tree)
        self.assertIn(f"push button 'Port {shop_port}'", tree)  # the port chip
        self.assertIn("'Settings…'", tree)
        self.assertIn("'Quit Tarnwick'", tree)
        popup = self.session.popup(app.pid)
        # Under the icon at the top right of the screen, wholly on it.
        self.assertLess(popup["y"], 60)
        self.assertLessEqual(popup["x"] + popup["width"], 1280)
        self.session.screenshot("panel-xembed.png")

        # A second click closes it; so does Escape.
        self.session.click("left", app.pid)
        wait_for("the popup to close", lambda: not self.session.popup(app.pid))
        self.open_panel(app)
        self.session.run("xdotool", "key", "Escape")
        wait_for("Escape to close the popup", lambda: not self.session.popup(app.pid))

        # The right click's menu, item for item.
        menu = self.session.accessible(app.pid, during=f"{HERE}/click-tray.sh right {app.pid}")
        items = re.findall(r"menu item '([^']*)'", menu)
        # This build has no updater of its own, so there is nothing to check for.
        self.assertEqual(items, ["Welcome Guide…", "Settings…", "Quit Tarnwick"])
        self.session.run("xdotool", "key", "Escape")

        # Starting it again shows the running copy's panel; the new copy ends at once.
        second = subprocess.run([TRAY], env=app.env, capture_output=True, timeout=20)
        self.assertEqual(second.returncode, 0)
        wait_for("the first copy's panel", lambda: self.session.popup(app.pid))
        self.session.run("xdotool", "key", "Escape")

    def test_count_drawn_into_the_icon(self):
        self.servers.start("one")
        pid, _ = self.servers.start("two")
        app = self.start_app()
        app.wait_for_icon()
        found = self.session.click("find", app.pid).stdout
        window = re.search(r"XEmbed window (0x[0-9a-f]+)", found).group(1)
        image = os.path.join(ARTIFACTS, "icon-xembed.png")

        def centre():
            # The middle of the icon in two tones: the count's digits, in whichever ink stands
            # out on the bar, against the bar.
            self.session.run("import", "-window", window, image)
            return self.session.run("convert", image, "-gravity", "center", "-crop", "60%x60%+0+0",
                                    "-colorspace", "gray", "-threshold", "50%", "-compress", "none",
                                    "pbm:-").stdout

        seen = []

        def digits_drawn():
            seen.append(centre())
            bits = seen[-1].split("\n", 2)[-1]
            return min(bits.count("1"), bits.count("0")) > 3

        wait_for("ink in the icon", digits_drawn, timeout=15)
        # One server fewer: the digits change, where a symbol would stay as it was.
        os.kill(pid, signal.SIGKILL)
        wait_for("the count to change", lambda: centre() != seen[-1], timeout=15)

    def test_stop_from_the_row(self):
        pid, port = self.servers.start("forgotten")
        app = self.start_app()
        app.wait_for_icon()
        tree = self.open_panel(app)
        row = next(iter(row_extents(tree, "forgotten")), None)
        self.assertIsNotNone(row, tree)
        x, y, width, height = row
        # Hovering brings the stop button; its place comes from the accessibility tree.
        hovered = self.session.accessible(
            app.pid, during=f"xdotool mousemove --sync {x + width // 2} {y + height // 2}")
        stop = re.search(r"push button 'Stop' (?:\[[^]]*\] )?\{[^}]*\}[^@]*@(\d+),(\d+) (\d+)x(\d+)",
                         hovered)
        self.assertIsNotNone(stop, hovered)
        sx, sy, sw, sh = map(int, stop.groups())
        self.session.run("xdotool", "mousemove", "--sync", str(sx + sw // 2), str(sy + sh // 2),
                         "click", "1")
        wait_for("the server to stop", lambda: not alive(pid))
        self.assertIn(f"server {pid} SIGINT", self.servers.signals())

    def hidden_titles(self, app):
        try:
            with open(app.defaults) as f:
                return json.load(f).get("hiddenTitles")
        except (OSError, ValueError):  # being replaced just now
            return None

    def test_hide_by_name_from_a_row_and_show_again_in_settings(self):
        # Two servers of one project (one name, two ports) and one of another.
        self.servers.start("sync")
        self.servers.start("sync", listen="127.0.0.1:0")
        self.servers.start("keep")
        app = self.start_app()
        app.wait_for_icon()
        tree = self.open_panel(app)
        rows = row_extents(tree, "sync")
        self.assertEqual(len(rows), 2, tree)
        x, y, _, height = rows[0]
        menu = self.session.accessible(
            app.pid, during=f"xdotool mousemove --sync {x + 60} {y + height // 2} click 3",
            press="Hide “sync” Everywhere")
        self.assertIn("menu item 'Hide “sync” Everywhere'", menu)
        self.assertIn("pressed menu item 'Hide “sync” Everywhere'", menu)
        wait_for("the name in the settings file", lambda: self.hidden_titles(app) == ["sync"])

        # Gone from the panel, both of them; the other server stays.
        self.session.run("xdotool", "key", "Escape")
        wait_for("the popup to close", lambda: not self.session.popup(app.pid))
        tree = self.open_panel(app)
        self.assertIn("list item 'keep,", tree)
        self.assertNotIn("list item 'sync,", tree)
        self.session.run("xdotool", "key", "Escape")
        wait_for("the popup to close", lambda: not self.session.popup(app.pid))

        # Settings lists it in a group of its own, under the hidden ports, with Show Again.
        self.session.accessible(app.pid, during=f"{HERE}/click-tray.sh right {app.pid}",
                                press="Settings…")
        wait_for("the settings window", lambda: self.session.window(app.pid, "Tarnwick Settings"))
        settings = wait_for("the group of names", lambda: (
            lambda t: "'Hidden by Name'" in t and t)(self.session.accessible(app.pid)))
        self.assertLess(settings.index("label 'Hidden Ports'"),
                        settings.index("label 'Hidden by Name'"))
        names = settings[settings.index("label 'Hidden by Name'"):]
        self.assertIn("label 'sync'", names)
        self.assertIn("push button 'Show Again “sync”'", names)
        self.session.screenshot("settings-hidden-names.png")
        shown = self.session.accessible(app.pid, press="Show Again “sync”")
        self.assertIn("pressed push button 'Show Again “sync”'", shown)
        wait_for("the name out of the settings file", lambda: self.hidden_titles(app) == [])
        after = wait_for("the group to go", lambda: (
            lambda t: "'Show Again “sync”'" not in t and t)(self.session.accessible(app.pid)))
        self.assertIsNone(re.search(r"label 'Hidden by Name' \{[^}]*showing", after), after)
        self.assertRegex(after, r"label 'Hidden Ports' \{[^}]*showing")

        tree = self.open_panel(app)
        self.assertEqual(len(re.findall(r"list item 'sync,", tree)), 2, tree)
        self.session.run("xdotool", "key", "Escape")

    def test_programs_it_starts_get_the_users_environment(self):
        # Under Wayland the app picks X11 for itself; the browser it starts must not inherit that.
        path, opened = self.stub_browser()
        _, port = self.servers.start("web")
        app = self.start_app(env={"PATH": path,
                                  "WAYLAND_DISPLAY": "wayland-tarnwick-test",
                                  "QT_QPA_PLATFORM": None})
        app.wait_for_icon()
        tree = self.open_panel(app)
        row = next(iter(row_extents(tree, "web")), None)
        self.assertIsNotNone(row, tree)
        x, y, _, height = row
        self.session.run("xdotool", "mousemove", "--sync", str(x + 60), str(y + height // 2),
                         "click", "1")
        wait_for("the browser to be started", lambda: os.path.exists(opened))
        with open(opened) as f:
            environment = f.read().splitlines()
        self.assertIn(f"URL=http://localhost:{port}", environment)
        self.assertIn("WAYLAND_DISPLAY=wayland-tarnwick-test", environment)
        self.assertFalse([line for line in environment if line.startswith("QT_QPA_PLATFORM=")])


class Panel(TrayTest):
    """The panel on a small screen at a large scale, from the keyboard alone, and as a screen
    reader reads it."""
    HOST = "trayer"
    SCREEN = (1280, 800)

    def setUp(self):
        super().setUp()
        os.environ.update(self.session.env)  # AT-SPI read from this process, on the session's bus
        self.readers = []

    def tearDown(self):
        for reader in self.readers:
            reader.close()
        super().tearDown()

    def reader(self, app):
        reader = Accessible(app.pid)
        self.readers.append(reader)
        return reader

    def assertOnScreen(self, what, x, y, width, height):
        self.assertTrue(x >= 0 and y >= 0 and x + width <= self.SCREEN[0]
                        and y + height <= self.SCREEN[1], f"{what} at {x},{y} {width}x{height}")

    def test_fits_a_small_screen_at_scale_two(self):
        for n in range(8):
            self.servers.start(f"site{n}")
        app = self.start_app(seen_welcome=False, env={"QT_SCALE_FACTOR": "2"})
        reader = self.reader(app)

        welcome = wait_for("the welcome window",
                           lambda: self.session.window(app.pid, "Welcome to Tarnwick"))
        self.assertOnScreen("the welcome window", welcome["x"], welcome["y"], welcome["width"],
                            welcome["height"])
        self.session.screenshot("welcome-scale-2.png")
        done = reader.wait_named("Get Started", "push button")
        self.assertOnScreen("its button", *extents(done))
        Accessible.do(done, "press")
        wait_for("the welcome window to close",
                 lambda: not self.session.window(app.pid, "Welcome to Tarnwick"))

        app.wait_for_icon()
        found = self.session.click("find", app.pid).stdout
        icon = re.search(r"icon at (\d+),(\d+)", found)
        self.session.click("left", app.pid)
        wait_for("the panel", lambda: self.session.popup(app.pid, scale=2))
        wait_for("its rows", lambda: reader.find(
            lambda a: a.getRoleName() == "list item" and a.name.startswith("site7,")), timeout=30)
        last = []

        def settled():  # the same place and size twice in a row: it has done growing
            last.append(self.session.popup(app.pid, scale=2))
            return len(last) > 1 and last[-1] == last[-2] and last[-1]

        popup = wait_for("the panel to settle", settled, interval=0.3)
        self.session.screenshot("panel-scale-2.png")
        self.assertOnScreen("the panel", popup["x"], popup["y"], popup["width"], popup["height"])
        # It hangs from the bar, under the icon, rather than over it.
        self.assertGreaterEqual(popup["y"], int(icon.group(2)))
        self.assertLessEqual(popup["x"], int(icon.group(1)))
        for name in ("Settings…", "Quit Tarnwick"):
            self.assertOnScreen(name, *extents(reader.wait_named(name)))

        self.session.run("xdotool", "key", "ctrl+comma")
        settings = wait_for("the settings window",
                            lambda: self.session.window(app.pid, "Tarnwick Settings"))
        self.session.screenshot("settings-scale-2.png")
        self.assertOnScreen("the settings window", settings["x"], settings["y"],
                            settings["width"], settings["height"])

    def test_keyboard_alone_and_what_a_screen_reader_reads(self):
        path, opened = self.stub_browser()
        self.servers.start("alpha")
        _, beta = self.servers.start("beta")
        app = self.start_app(env={"PATH": path})
        reader = self.reader(app)
        app.wait_for_icon()
        self.session.click("left", app.pid)
        wait_for("the panel", lambda: self.session.popup(app.pid))

        def rows():
            found = reader.find(lambda a: a.getRoleName() == "list item")
            for row in found:
                row.clear_cache()  # states as they are now, not as first read
            return {row.name.split(",")[0]: row for row in found}

        def focused():
            return [name for name, row in rows().items()
                    if row.getState().contains(pyatspi().STATE_FOCUSED)]

        # A window holding a list of servers, each with its actions; the first one focused.
        # (Qt gives a top-level window the role "frame".)
        window = wait_for("the panel's window", lambda: next(
            (w for w in reader.windows() if w.getRoleName() in ("frame", "window")), None))
        shown = wait_for("both rows", lambda: (lambda r: len(r) == 2 and r)(rows()), timeout=30)
        self.assertTrue(reader.find(lambda a: a.getRoleName() == "list", within=window))
        for name in ("alpha", "beta"):
            action = shown[name].queryAction()
            offered = [action.getName(i) for i in range(action.nActions)]
            self.assertEqual(offered[:2], ["Open", "Stop"], offered)
            self.assertIn("ShowMenu", offered)
        first, second = sorted(shown, key=lambda name: extents(shown[name])[1])
        wait_for("the first row to have focus", lambda: focused() == [first])
        chip = reader.wait_named(f"Port {beta}", "push button")
        self.assertTrue(chip.description.startswith("Opens"), chip.description)

        # Typing filters; Return opens what is left; Escape empties the filter, then closes.
        self.session.run("xdotool", "type", "--delay", "40", "bet")
        wait_for("the list to filter", lambda: set(rows()) == {"beta"})
        self.session.screenshot("panel-filtered.png")
        self.session.run("xdotool", "key", "Escape")
        wait_for("the filter to empty", lambda: set(rows()) == {"alpha", "beta"})
        # From the filter field, Down goes into the list, and on along it.
        self.session.run("xdotool", "key", "Down")
        wait_for("the first row to have focus again", lambda: focused() == [first])
        if first == "alpha":
            self.session.run("xdotool", "key", "Down")
        wait_for("beta to have focus", lambda: focused() == ["beta"])
        self.session.screenshot("panel-keyboard-focus.png")
        self.session.run("xdotool", "key", "Return")
        wait_for("the browser", lambda: os.path.exists(opened))
        with open(opened) as f:
            self.assertEqual(f.readline().strip(), f"URL=http://localhost:{beta}")
        if self.session.popup(app.pid):
            self.session.run("xdotool", "key", "Escape")
        wait_for("the panel to close", lambda: not self.session.popup(app.pid))


    def test_what_a_screen_reader_follows_and_the_scroll_indicator(self):
        for n in range(16):
            self.servers.start(f"web{n:02}")
        app = self.start_app()
        reader = self.reader(app)
        app.wait_for_icon()
        reader.pump(0.3)
        del reader.focused[:]
        self.session.click("left", app.pid)
        wait_for("the panel", lambda: self.session.popup(app.pid))
        rows = wait_for("its rows", lambda: (lambda r: len(r) == 16 and r)(
            reader.find(lambda a: a.getRoleName() == "list item")), timeout=30)
        first = min(rows, key=lambda row: extents(row)[1])
        reader.pump(0.5)
        # The last thing that took the focus is the first row, by its steady name.
        self.assertTrue(reader.focused, "no focus event")
        self.assertEqual(reader.focused[-1], ("list item", first.name), reader.focused)
        self.assertNotRegex(first.name, r"\bup \d|just now")

        # More rows than room: a scroll bar for screen readers, drawn while the list scrolls.
        bar = wait_for("the scroll bar", lambda: next(iter(
            reader.find(lambda a: a.getRoleName() == "scroll bar")), None))
        x, y, width, height = extents(bar)
        self.assertLessEqual(width, 10)
        popup = self.session.popup(app.pid)
        self.assertEqual(x + width, popup["x"] + popup["width"] - 1)  # inside the 1 px border
        self.session.run("xdotool", "mousemove", "--sync", str(popup["x"] + 150),
                         str(y + height // 2))
        self.session.run("xdotool", "click", "--repeat", "3", "5")
        wait_for("the list to scroll", lambda: bar.queryValue().currentValue > 0)

        def darkest_in_strip(name):  # 0 black .. 1 white, along the bar's strip
            shot = self.session.screenshot(name)
            return float(self.session.run(
                "convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "-colorspace", "gray",
                "-format", "%[fx:minima]", "info:").stdout)

        scrolling = darkest_in_strip("panel-scrolling.png")
        time.sleep(2)  # left alone, it fades away
        idle = darkest_in_strip("panel-scrolled-idle.png")
        self.assertLess(scrolling, idle - 0.1, "no handle while scrolling, or one that stays")
        # The pointer at the edge brings it back, to be dragged.
        self.session.run("xdotool", "mousemove", "--sync", str(x + width // 2),
                         str(y + height // 2))
        wait_for("the handle under the pointer",
                 lambda: darkest_in_strip("panel-scroll-hover.png") < idle - 0.1, timeout=5)
        self.session.run("xdotool", "key", "Escape")
        wait_for("the panel to close", lambda: not self.session.popup(app.pid))

        # Settings opens on its first control.
        del reader.focused[:]
        self.session.accessible(app.pid, during=f"{HERE}/click-tray.sh right {app.pid}",
                                press="Settings…")
        wait_for("the settings window", lambda: self.session.window(app.pid, "Tarnwick Settings"))
        wait_for("the first control to take the focus", lambda: reader.pump(0.1) or (
            reader.focused and reader.focused[-1][1] ==
            "Show the number of servers in the system tray"))


class StatusNotifierTray(TrayTest):
    HOST = "xfce"

    @classmethod
    def setUpClass(cls):
        try:
            cls.session = Session("xfce")
        except subprocess.CalledProcessError:
            # Where the panel cannot run, a bare watcher still makes Qt speak StatusNotifierItem.
            cls.session = Session("sni")

    def test_item_activates_the_panel_and_exports_the_menu(self):
        self.servers.start("api")
        app = self.start_app()
        app.wait_for_icon()
        found = self.session.click("find", app.pid).stdout
        self.assertIn("SNI", found)  # a StatusNotifierItem, not an XEmbed window

        tree = self.open_panel(app)
        self.assertIn("'api'", tree)
        self.session.screenshot(f"panel-sni-{self.session.host}.png")
        self.session.click("left", app.pid)
        wait_for("the popup to close", lambda: not self.session.popup(app.pid))

        # The menu as the host reads it over D-Bus.
        item = re.search(r"SNI (\S+)", found).group(1)
        service = item.split("/")[0]
        menu_path = self.session.run(
            "dbus-send", "--session", "--print-reply", f"--dest={service}", "/StatusNotifierItem",
            "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierItem",
            "string:Menu").stdout
        path = re.search(r'object path "([^"]+)"', menu_path).group(1)
        layout = self.session.run(
            "dbus-send", "--session", "--print-reply", f"--dest={service}", path,
            "com.canonical.dbusmenu.GetLayout", "int32:0", "int32:-1", "array:string:").stdout
        labels = [l for l in re.findall(r'string "label"\s+variant\s+string "([^"]*)"', layout)]
        for expected in ["Welcome Guide…", "Settings…", "Quit Tarnwick"]:
            self.assertIn(expected.replace("…", "…"), labels)
        # The host draws this menu and keeps the keys pressed in it: it shows none.
        self.assertNotIn('string "shortcut"', layout)

    @staticmethod
    def item_property(session, service, name):
        return session.run(
            "dbus-send", "--session", "--print-reply", f"--dest={service}", "/StatusNotifierItem",
            "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierItem",
            f"string:{name}").stdout

    def icon_name_of(self, session, app):
        service = re.search(r"SNI (\S+)", session.click("find", app.pid).stdout).group(1)
        service = service.split("/")[0]
        return service, lambda: re.search(r'variant\s+string "([^"]*)"',
                                          self.item_property(session, service,
                                                             "IconName")).group(1)

    def test_icon_offered_by_name_only_where_the_bar_cannot_be_seen(self):
        # The symbolic icons where an installation puts them, found through XDG_DATA_DIRS.
        icons = os.path.join(self.home, "share", "icons", "hicolor", "symbolic", "apps")
        os.makedirs(icons)
        resources = os.path.join(HERE, "..", "..", "app", "resources")
        for name in ["symbolic", "idle-symbolic"]:
            shutil.copy(os.path.join(resources, f"tarnwick-{name}.svg"),
                        os.path.join(icons, f"dev.tarnwick.Tarnwick-{name}.svg"))
        env = {"XDG_DATA_DIRS": f"{self.home}/share:/usr/share"}
        if self.session.host == "xfce":
            # xfce4-panel draws a named symbolic icon in the file's own dark grey, on a dark bar
            # too; its bar can be read, so the drawn door in ink chosen against it goes alone.
            app = self.start_app(env=env)
            app.wait_for_icon()
            service, icon_name = self.icon_name_of(self.session, app)
            time.sleep(2.5)  # past the second look once the host placed the icon
            self.assertEqual(icon_name(), "")
            self.assertGreaterEqual(
                self.item_property(self.session, service, "IconPixmap").count("struct {"), 2)
            app.quit()
            self.apps.remove(app)
        # A host with no bar to read (here a bare watcher; GNOME's shell and Wayland likewise):
        # the closed door by name, which the host draws in its panel's colour.
        session = Session("sni")
        try:
            app = TrayApp(session, self.home, self.servers.ports, env=env)
            self.apps.append(app)
            app.wait_for_icon()
            service, icon_name = self.icon_name_of(session, app)
            wait_for("the named icon", lambda: icon_name() == "dev.tarnwick.Tarnwick-idle-symbolic")
            # A count is what no themed icon shows: the drawn picture alone, with the number.
            self.servers.start("api")
            wait_for("the drawn count", lambda: icon_name() == "", timeout=15)
            pixmaps = self.item_property(session, service, "IconPixmap")
            self.assertGreaterEqual(pixmaps.count("struct {"), 2)  # 22 pixels and larger
            app.quit()
            self.apps.remove(app)
        finally:
            session.stop()


class Placement(TrayTest):
    """The panel hangs from the tray bar's inner edge for a bar on each screen edge with the
    icon at either end: touching the bar, over neither the bar nor the icon."""

    def window_of(self, pid):
        """The largest visible window of a process (the bar of a tray host)."""
        windows = self.session.visible_windows(pid)
        return max(windows, key=lambda w: w["width"] * w["height"]) if windows else None

    def assertHangsFrom(self, what, bar, popup):
        inside = {"top": popup["y"] - (bar["y"] + bar["height"]),
                  "bottom": bar["y"] - (popup["y"] + popup["height"]),
                  "left": popup["x"] - (bar["x"] + bar["width"]),
                  "right": bar["x"] - (popup["x"] + popup["width"])}
        edge = ("top" if bar["y"] == 0 else "bottom") if bar["width"] > bar["height"] else \
            ("left" if bar["x"] == 0 else "right")
        self.assertEqual(inside[edge], 0, f"{what}: the panel at {popup} against the bar {bar}")
        # Along the bar, it stays on the screen.
        self.assertTrue(0 <= popup["x"] and popup["x"] + popup["width"] <= 1280
                        and 0 <= popup["y"] and popup["y"] + popup["height"] <= 800,
                        f"{what}: {popup}")

    def open_and_measure(self, app, what, bar):
        self.session.click("left", app.pid)
        popup = wait_for("the panel", lambda: self.session.popup(app.pid))
        self.session.screenshot(f"placement-{type(self).__name__[9:].lower()}-{what.replace(' ', '-')}.png")
        self.assertHangsFrom(what, bar, popup)
        self.session.run("xdotool", "key", "Escape")
        wait_for("the panel to close", lambda: not self.session.popup(app.pid))


class PlacementXfce(Placement):
    """xfce4-panel with the app as a StatusNotifierItem: the host tells only the click's point;
    the bar is moved to each edge, the icon to each end, while the app runs."""
    HOST = "xfce"
    # (what, mode: 0 across / 1 down, position, the icon at the far end)
    BARS = [("top start", 0, 6, False), ("bottom start", 0, 8, False),
            ("left start", 1, 6, False), ("right start", 1, 2, False),
            ("top end", 0, 6, True), ("bottom end", 0, 8, True),
            ("left end", 1, 6, True), ("right end", 1, 2, True)]

    def configure(self, mode, position, at_end):
        query = ["xfconf-query", "-c", "xfce4-panel", "-p"]
        self.session.run(*query, "/panels/panel-1/mode", "-n", "-t", "uint", "-s", str(mode))
        self.session.run(*query, "/panels/panel-1/position", "-s", f"p={position};x=0;y=0")
        if at_end and not self.spaced:
            # A separator that takes the free room before the tray; the panel takes new plugins
            # on a restart, and the item registers with it again.
            self.session.run(*query, "/panels/panel-1/plugin-ids", "-n", "-a",
                             "-t", "int", "-s", "2", "-t", "int", "-s", "1")
            self.session.run("xfce4-panel", "-r")
            self.spaced = True

    def panel_bar(self):
        ids = self.session.run("xdotool", "search", "--all", "--onlyvisible", "--classname",
                               "xfce4-panel", check=False).stdout.split()
        bars = []
        for w in ids:
            fields = dict(re.findall(r"(\w+)=(\d+)", self.session.run(
                "xdotool", "getwindowgeometry", "--shell", w, check=False).stdout))
            if fields:
                bars.append({k.lower(): int(v) for k, v in fields.items() if k != "WINDOW"})
        return max(bars, key=lambda b: b["width"] * b["height"]) if bars else None

    def test_each_edge_and_end(self):
        if self.session.host != "xfce":
            self.skipTest("xfce4-panel does not run here")
        self.servers.start("site")
        app = self.start_app()
        app.wait_for_icon()
        self.assertIn("SNI", self.session.click("find", app.pid).stdout)
        self.spaced = False
        for what, mode, position, at_end in self.BARS:
            with self.subTest(what):
                self.configure(mode, position, at_end)
                down = mode == 1

                def placed():
                    bar = self.panel_bar()
                    ok = bar and (bar["height"] > bar["width"]) == down and \
                        (bar["height"] if down else bar["width"]) in (800, 1280)
                    icon = re.search(r"icon at (\d+),(\d+)",
                                     self.session.click("find", app.pid).stdout)
                    if not (ok and icon):
                        return None
                    along = int(icon.group(2 if down else 1))
                    return (bar, icon) if (along > 640 if not down else along > 400) == at_end \
                        else None

                bar, icon = wait_for(f"the bar {what}", placed, timeout=30)
                self.open_and_measure(app, what, bar)


class PlacementTrayer(Placement):
    """trayer (XEmbed): the host tells the icon's area; one bar at a time on each edge."""
    HOST = "none"

    def test_each_edge_and_end(self):
        self.servers.start("site")
        for edge in ("top", "bottom", "left", "right"):
            for align in ("left", "right"):
                what = f"{edge} {'start' if align == 'left' else 'end'}"
                with self.subTest(what):
                    bar_process = subprocess.Popen(
                        ["trayer", "--edge", edge, "--align", align, "--widthtype", "percent",
                         "--width", "100", "--height", "24", "--transparent", "false",
                         "--tint", "0x404040", "--SetDockType", "true"],
                        env=self.session.env, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
                    try:
                        bar = wait_for("the bar", lambda: self.window_of(bar_process.pid))
                        app = self.start_app()
                        app.wait_for_icon()
                        self.assertIn("XEmbed", self.session.click("find", app.pid).stdout)
                        self.open_and_measure(app, what, self.window_of(bar_process.pid))
                        app.quit()
                        self.apps.remove(app)
                    finally:
                        bar_process.terminate()
                        bar_process.wait(timeout=10)


class NoTray(TrayTest):
    HOST = "none"

    def test_window_until_a_tray_appears(self):
        self.servers.start("site")
        app = self.start_app()
        window = wait_for("the panel's window", lambda: next(
            (w for w in self.session.visible_windows(app.pid) if w["name"] == "Tarnwick"), None))
        tree = wait_for("the server in the window", lambda: (lambda t: "'site'" in t and t)(
            self.session.accessible(app.pid)))
        self.assertIn("Your desktop shows no system tray. On GNOME, turn on the AppIndicator "
                      "extension.", tree)
        self.session.screenshot("panel-no-tray.png")
        # A tray host starts: the icon appears and the window goes.
        trayer = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype",
                                   "request", "--height", "24"], env=self.session.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            app.wait_for_icon()
            wait_for("the window to go", lambda: not any(
                w["id"] == window["id"] for w in self.session.visible_windows(app.pid)))
        finally:
            trayer.terminate()
            trayer.wait(timeout=10)


class FirstRun(TrayTest):
    HOST = "trayer"

    def test_welcome_once_then_quit_from_the_menu(self):
        app = self.start_app(seen_welcome=False)
        wait_for("the welcome window", lambda: any(
            w["name"] == "Welcome to Tarnwick" for w in self.session.visible_windows(app.pid)))
        with open(app.defaults) as f:
            self.assertTrue(json.load(f)["hasSeenWelcome"])
        self.session.screenshot("welcome.png")
        self.session.accessible(app.pid, press="Get Started")
        wait_for("the welcome window to close", lambda: not any(
            w["name"] == "Welcome to Tarnwick" for w in self.session.visible_windows(app.pid)))

        app.wait_for_icon()
        self.session.accessible(app.pid, during=f"{HERE}/click-tray.sh right {app.pid}",
                                press="Settings…")
        wait_for("the settings window", lambda: any(
            w["name"] == "Tarnwick Settings" for w in self.session.visible_windows(app.pid)))
        self.session.screenshot("settings.png")

        started = time.time()
        self.session.accessible(app.pid, during=f"{HERE}/click-tray.sh right {app.pid}",
                                press="Quit Tarnwick")
        self.assertEqual(app.process.wait(timeout=10), 0)
        self.assertLess(time.time() - started, 10)

        again = self.start_app(seen_welcome=False)  # the same settings: no welcome this time
        again.wait_for_icon()
        time.sleep(0.5)
        self.assertFalse(any(w["name"] == "Welcome to Tarnwick"
                             for w in self.session.visible_windows(again.pid)))


def catalogue(language):
    """(context, English, translation) for every entry of the tray's catalogue of language,
    the translation without its accelerator's "&" (as screen readers and windows show it)."""
    import xml.etree.ElementTree as ElementTree
    path = os.path.join(HERE, "..", "..", "translations", f"tarnwick_{language}.ts")
    entries = []
    if not os.path.exists(path):
        return entries
    for context in ElementTree.parse(path).getroot().iter("context"):
        for message in context.findall("message"):
            translation = message.find("translation")
            forms = [f.text for f in translation.findall("numerusform")] or [translation.text]
            entries.append((context.findtext("name").split("::")[-1], message.findtext("source"),
                            [re.sub(r"&(?=\S)", "", form or "") for form in forms]))
    return entries


def shown_texts(tree):
    """Every name, description and text in a11y.py's print of an accessible tree."""
    import ast
    texts = []
    for line in tree.splitlines():
        for literal in re.findall(r"(?<![\w])('(?:[^'\\]|\\.)*'|\"(?:[^\"\\]|\\.)*\")", line):
            try:
                texts.append(ast.literal_eval(literal))
            except (ValueError, SyntaxError):
                pass
        texts += re.findall(r" \[(.*?)\] \{", line)
    return [t for t in texts if t]


class Languages(TrayTest):
    """The tray in German and French, at scale 1 and 2, read through AT-SPI: the panel with its
    rows (hovered too), a row's menu, the tray menu, Settings and Welcome show none of the
    catalogue's English; under a language without a catalogue, the English of always."""
    HOST = "trayer"

    def english_left(self, texts, language):
        """The texts that are a catalogue entry's English where its translation differs."""
        patterns = []
        for _, english, forms in catalogue(language):
            if english in forms:
                continue  # the same in both ("Version", "Port %1")
            # A count stands for a number ("%L1m" is "5m"), any other argument for any text.
            pattern = re.sub(r"%(?:L\d|n)", r"[\\d.,\\s]+", re.escape(english))
            patterns.append(re.compile(re.sub(r"%\d", ".+", pattern)))
        found = set()
        for text in texts:
            # A row's name is its parts joined: "shop, port 3000, server".
            for part in {text, *text.split(", ")}:
                if any(p.fullmatch(part) for p in patterns):
                    found.add(part)
        return sorted(found)

    def walk_through(self, language, scale):
        """Opens what a user sees, in order, and returns every text it showed."""
        tr = {(c, e): forms[0] for c, e, forms in catalogue(language)}

        def t(context, english):
            return tr.get((context, english), english)

        tag = f"{language}-{scale}x"
        env = {"LANGUAGE": language, "QT_SCALE_FACTOR": str(scale)}
        app = self.start_app(seen_welcome=False, others_hidden=True, env=env)
        try:
            return self.walk(app, t, tag, scale)
        finally:  # one copy at a time: the next one would only show this one's panel
            app.quit()
            self.apps.remove(app)

    def walk(self, app, t, tag, scale):
        texts = []
        title = t("WelcomeView", "Welcome to Tarnwick")
        wait_for("the welcome window", lambda: self.session.window(app.pid, title))
        time.sleep(0.3)
        texts += shown_texts(self.session.accessible(app.pid))
        self.session.screenshot(f"language-welcome-{tag}.png")
        self.session.accessible(app.pid, press=t("WelcomeView", "Get Started"))
        wait_for("the welcome window to close", lambda: not self.session.window(app.pid, title))

        app.wait_for_icon()
        tree = self.session.accessible(app.pid, during=f"{HERE}/click-tray.sh left {app.pid}")
        wait_for("the popup", lambda: self.session.popup(app.pid, scale=scale))
        row = next(iter(row_extents(tree, "shop")), None)
        self.assertIsNotNone(row, tree)
        texts += shown_texts(tree)
        time.sleep(0.5)  # the panel's grow animation
        self.session.screenshot(f"language-panel-{tag}.png")
        if scale == 1:  # where the pointer goes, in the tree's own coordinates
            x, y, width, height = row
            hovered = self.session.accessible(
                app.pid, during=f"xdotool mousemove --sync {x + width // 2} {y + height // 2}")
            texts += shown_texts(hovered)
            time.sleep(0.3)
            self.session.screenshot(f"language-panel-hovered-{tag}.png")
            # Its one row is selected: the keyboard opens that row's menu.
            menu = self.session.accessible(app.pid, during="xdotool key shift+F10")
            items = re.findall(r"menu item '([^']*)'", menu)
            self.assertIn(t("ServerRowMenu", "Open in Browser"), items, menu)
            texts += shown_texts(menu)
            self.session.screenshot(f"language-row-menu-{tag}.png")
            self.session.run("xdotool", "key", "Escape")
        self.session.run("xdotool", "key", "Escape")
        wait_for("the popup to close", lambda: not self.session.popup(app.pid, scale=scale))

        def tray_menu():
            time.sleep(0.5)  # the panel's popup gone first
            return self.session.accessible(app.pid, during=f"{HERE}/click-tray.sh right {app.pid}",
                                           press=t("TrayMenu", "Settings…"))

        tray = tray_menu()
        if "pressed menu item" not in tray:  # a click the tray took for the closing popup's
            self.session.run("xdotool", "key", "Escape")
            tray = tray_menu()
        self.assertEqual(re.findall(r"^\s*menu item '([^']*)'", tray, re.M),
                         [t("TrayMenu", "Welcome Guide…"), t("TrayMenu", "Settings…"),
                          t("TrayMenu", "Quit Tarnwick")])
        texts += shown_texts(tray)
        settings_title = t("SettingsView", "Tarnwick Settings")
        wait_for("the settings window", lambda: self.session.window(app.pid, settings_title))
        time.sleep(0.3)
        texts += shown_texts(self.session.accessible(app.pid))
        self.session.screenshot(f"language-settings-{tag}.png")
        return texts

    def test_german_and_french_show_no_english_of_the_catalogue(self):
        self.servers.start("shop")
        for language in ("de", "fr"):
            for scale in (1, 2):
                with self.subTest(language=language, scale=scale):
                    texts = self.walk_through(language, scale)
                    self.assertEqual(self.english_left(texts, language), [])
                    # Its own words are there: the footer, a row's kind and port.
                    translated = {forms[0] for _, _, forms in catalogue(language)}
                    self.assertGreater(len(translated & set(texts)), 20, texts)

    def test_right_to_left_mirrors_the_panel(self):
        _, port = self.servers.start("shop")
        app = self.start_app(args=["-reverse"])
        app.wait_for_icon()
        tree = self.open_panel(app)
        row = next(iter(row_extents(tree, "shop")), None)
        self.assertIsNotNone(row, tree)
        x, y, width, height = row
        hovered = self.session.accessible(
            app.pid, during=f"xdotool mousemove --sync {x + width // 2} {y + height // 2}")
        time.sleep(0.3)
        self.session.screenshot("panel-right-to-left.png")

        def left(name):
            found = re.search(rf"'{re.escape(name)}' (?:\[[^]]*\] )?\{{[^}}]*\}}[^@\n]*@(\d+),", hovered)
            self.assertIsNotNone(found, f"{name}: {hovered}")
            return int(found.group(1))

        # Mirrored: the stop button at the row's start (left), then the port, then the title;
        # in the footer, Quit and Settings on the left and the hint on the right.
        middle = x + width // 2
        self.assertLess(left("Stop"), left(f"Port {port}"))
        self.assertLess(left(f"Port {port}"), middle)
        self.assertLess(left("Quit Tarnwick"), left("Settings…"))
        self.assertLess(left("Settings…"), left("Click to open · Right-click for more"))
        self.session.run("xdotool", "key", "Escape")

    def test_a_language_without_a_catalogue_is_english(self):
        self.servers.start("shop")
        texts = self.walk_through("ja", 1)
        for english in ("Welcome to Tarnwick", "Quit Tarnwick", "Settings…", "Tarnwick Settings",
                        "Show the number of servers in the system tray", "Open in Browser"):
            self.assertIn(english, texts)
        german = {forms[0] for _, english, forms in catalogue("de") if english not in forms}
        self.assertEqual(sorted(german & set(texts)), [])


class Screenshot(TrayTest):
    """The picture of the open panel in the README: three real servers of the test on fixed
    ports under a full-width tray bar, cropped to the panel, the same pixels every time."""
    HOST = "none"
    SERVERS = [("storefront", "0.0.0.0", 3000), ("docs", "127.0.0.1", 8000),
               ("api", "127.0.0.1", 8080)]

    def start_http_server(self, project, host, port):
        directory = os.path.join(self.home, "code", project)
        os.makedirs(directory, exist_ok=True)
        open(os.path.join(directory, "package.json"), "w").close()
        process = subprocess.Popen(["python3", "-m", "http.server", str(port), "--bind", host],
                                   cwd=directory, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self.servers.processes.append(process)
        self.servers.ports.add(port)
        wait_for(f"port {port}", lambda: port in listening_ports())

    def test_panel_with_three_servers(self):
        taken = listening_ports() & {port for _, _, port in self.SERVERS}
        if taken:
            self.skipTest(f"ports {sorted(taken)} are taken")
        for server in self.SERVERS:
            self.start_http_server(*server)
        set_root_background(self.session.env["DISPLAY"], 0x2E3440)
        bar = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype",
                                "percent", "--width", "100", "--height", "24", "--transparent",
                                "false", "--tint", "0x404040", "--SetDockType", "true"],
                               env=self.session.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        try:
            app = self.start_app()
            app.wait_for_icon()
            tree = self.open_panel(app)
            for project, _, _ in self.SERVERS:
                self.assertIn(f"'{project}'", tree)
            popup = self.session.popup(app.pid)
            time.sleep(0.5)  # the panel's grow animation
            whole = self.session.screenshot("screen-for-docs.png")
            left = popup["x"] - 24
            height = popup["y"] + popup["height"] + 24
            self.session.run("convert", whole, "-crop", f"{1280 - left}x{height}+{left}+0",
                             "+repage", "-strip", os.path.join(ARTIFACTS, "panel.png"))
        finally:
            bar.terminate()
            bar.wait(timeout=10)


class RemoteMachines(TrayTest):
    """A remote machine's section in the panel, read as a screen reader reads it: a real sshd on
    loopback, reached with the user's own ssh through a wrapper on PATH that adds the test's
    config, the test's tarnwick on the remote side's PATH (the remote is this machine)."""
    HOST = "trayer"

    def start_sshd(self):
        d = tempfile.mkdtemp(prefix="twgui")  # short: the shared connection's socket lives here
        self.addCleanup(shutil.rmtree, d, True)
        for key in ("hostkey", "id"):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", f"{d}/{key}"],
                           check=True)
        shutil.copy(f"{d}/id.pub", f"{d}/authorized_keys")
        os.chmod(f"{d}/authorized_keys", 0o600)
        remote_bin = os.path.join(d, "remote-bin")
        os.makedirs(remote_bin)
        os.symlink(CLI, os.path.join(remote_bin, "tarnwick"))
        port = free_port()
        os.makedirs("/run/sshd", exist_ok=True)
        with open(f"{d}/sshd_config", "w") as f:
            f.write(f"Port {port}\nListenAddress 127.0.0.1\nHostKey {d}/hostkey\n"
                    f"AuthorizedKeysFile {d}/authorized_keys\nPidFile {d}/sshd.pid\n"
                    "StrictModes no\nUsePAM no\nPermitRootLogin prohibit-password\n"
                    "PasswordAuthentication no\n"
                    f"SetEnv PATH={remote_bin}:/usr/local/bin:/usr/bin:/bin\n")
        subprocess.run(["/usr/sbin/sshd", "-f", f"{d}/sshd_config", "-E", f"{d}/sshd.log"],
                       check=True)
        self.sshd_pid = int(wait_for("sshd's pid", lambda: os.path.exists(f"{d}/sshd.pid") and
                                     open(f"{d}/sshd.pid").read().strip()))
        self.addCleanup(self.kill_sshd)
        wait_for("sshd", lambda: port in listening_ports())
        with open(f"{d}/hostkey.pub") as f:
            key = " ".join(f.read().split()[:2])
        with open(f"{d}/known_hosts", "w") as f:
            f.write(f"[127.0.0.1]:{port} {key}\n")
        user = subprocess.run(["id", "-un"], capture_output=True, text=True).stdout.strip()
        with open(f"{d}/ssh_config", "w") as f:
            f.write(f"Host devbox\n  HostName 127.0.0.1\n  Port {port}\n  User {user}\n"
                    f"  IdentityFile {d}/id\n  IdentitiesOnly yes\n"
                    f"  UserKnownHostsFile {d}/known_hosts\n  StrictHostKeyChecking yes\n")
        wrapper = os.path.join(d, "wrap")
        os.makedirs(wrapper)
        with open(os.path.join(wrapper, "ssh"), "w") as f:
            f.write(f'#!/bin/sh\nexec /usr/bin/ssh -F {d}/ssh_config "$@"\n')
        os.chmod(os.path.join(wrapper, "ssh"), 0o755)
        runtime = os.path.join(d, "run")
        os.makedirs(runtime, mode=0o700)
        return {"PATH": wrapper + ":" + os.environ["PATH"], "XDG_RUNTIME_DIR": runtime}

    def kill_sshd(self):
        """sshd and every session it started, by pid: the machine is gone."""
        out = subprocess.run(["ps", "-eo", "pid=,ppid="], capture_output=True, text=True).stdout
        children = {}
        for line in out.split("\n"):
            if line.strip():
                pid, ppid = map(int, line.split())
                children.setdefault(ppid, []).append(pid)
        doomed, queue = [], [self.sshd_pid]
        while queue:
            pid = queue.pop()
            doomed.append(pid)
            queue.extend(children.get(pid, []))
        for pid in doomed:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def test_host_section_read_by_a_screen_reader(self):
        if not os.path.exists("/usr/sbin/sshd") or not CLI:
            self.skipTest("no sshd, or no TARNWICK_CLI")
        os.environ.update(self.session.env)
        env = self.start_sshd()
        _, port = self.servers.start("alpha")
        app = self.start_app(env=env, settings={"remoteHosts": ["devbox"]})
        reader = Accessible(app.pid)
        self.addCleanup(reader.close)
        app.wait_for_icon()
        self.session.click("left", app.pid)
        wait_for("the panel", lambda: self.session.popup(app.pid))

        def named(predicate, role):
            found = reader.find(lambda a: a.getRoleName() == role)
            for item in found:
                item.clear_cache()
            return [a for a in found if predicate(a.name)]

        # Its header, then its rows: alpha is there too, as that machine's tarnwick lists it
        # (named by that side: its home is not the test's).
        def remote_rows():
            return named(lambda n: str(port) in n and n.endswith("on devbox"), "list item")

        wait_for("the host's heading", lambda: named(lambda n: n == "devbox", "heading"),
                 timeout=30)
        wait_for("alpha on devbox", remote_rows, timeout=30)
        self.assertTrue(named(lambda n: n.startswith("alpha,") and "on devbox" not in n,
                              "list item"))  # this computer's own row
        self.session.screenshot("panel-remote.png")

        # The machine goes: the section says so, its rows stay as last listed.
        self.kill_sshd()
        wait_for("the host to be unreachable",
                 lambda: named(lambda n: n.startswith("devbox, Unreachable"), "heading"),
                 timeout=40)
        self.assertTrue(remote_rows())
        self.session.screenshot("panel-remote-unreachable.png")


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def pyatspi():
    import accessible
    return accessible.pyatspi


if __name__ == "__main__":
    if not TRAY or not LISTENER:
        sys.exit("TARNWICK_TRAY and TARNWICK_LISTENER must name the app and the test listener")
    os.makedirs(ARTIFACTS, exist_ok=True)
    unittest.main(verbosity=2)
