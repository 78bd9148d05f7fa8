"""The desktop the GUI tests run Tarnwick on: a session with a tray host (session.sh), real
servers of the test, and copies of tarnwick-tray with homes and settings of their own.

Needs TARNWICK_TRAY (the binary) and TARNWICK_LISTENER (tests/support/listener.py).
"""
import json
import os
import re
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TRAY = os.environ.get("TARNWICK_TRAY", "")
LISTENER = os.environ.get("TARNWICK_LISTENER", "")
CLI = os.environ.get("TARNWICK_CLI", "")  # the command line, for a remote machine's side
ARTIFACTS = os.environ.get("TARNWICK_ARTIFACTS", tempfile.gettempdir())


def wait_for(what, predicate, timeout=10.0, interval=0.05):
    end = time.time() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.time() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def alive(pid):
    """Running and not a zombie (pid 1 here does not reap)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(") ")[-1][0] not in "ZX"
    except OSError:
        return False


class Session:
    """One desktop session with a tray host: HOST is trayer (XEmbed), xfce (xfce4-panel:
    StatusNotifierItem and XEmbed), sni (a bare StatusNotifierWatcher) or none."""

    def __init__(self, host):
        self.state = tempfile.mkdtemp(prefix=f"tarnwick-gui-{host}-")
        self.env = dict(os.environ, GUI_STATE=self.state, HOST=host)
        out = subprocess.run([f"{HERE}/session.sh", "start"], env=self.env, check=True,
                             capture_output=True, text=True, timeout=60).stdout
        for line in out.splitlines():
            if line.startswith("export "):
                for assignment in line.split()[1:]:
                    name, _, value = assignment.partition("=")
                    self.env[name] = value
        self.host = host

    def stop(self):
        subprocess.run([f"{HERE}/session.sh", "stop"], env=self.env, capture_output=True,
                       timeout=30)
        shutil.rmtree(self.state, ignore_errors=True)

    def run(self, *command, check=True, timeout=30):
        return subprocess.run(list(command), env=self.env, check=check, capture_output=True,
                              text=True, timeout=timeout)

    def click(self, button, pid):
        return self.run(f"{HERE}/click-tray.sh", button, str(pid), check=False)

    def accessible(self, pid, during=None, press=None):
        """The app's accessible tree as a11y.py prints it; with during, also the windows that
        appeared while that command ran (popups are only found that way)."""
        command = ["/usr/bin/python3", f"{HERE}/a11y.py", "Tarnwick", "--pid", str(pid)]
        if during:
            command += ["--during", during]
        if press:
            command += ["--press", press]
        return self.run(*command, check=False, timeout=60).stdout

    def visible_windows(self, pid):
        out = self.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                       "--name", "", check=False).stdout.split()
        windows = []
        for w in out:
            geometry = self.run("xdotool", "getwindowgeometry", "--shell", w, check=False).stdout
            fields = dict(re.findall(r"(\w+)=(\d+)", geometry))
            name = self.run("xdotool", "getwindowname", w, check=False).stdout.strip()
            if fields:
                windows.append({"id": w, "name": name, "x": int(fields["X"]), "y": int(fields["Y"]),
                                "width": int(fields["WIDTH"]), "height": int(fields["HEIGHT"])})
        return windows

    def popup(self, pid, scale=1):
        """The panel's popup: the app's visible window that is 362 pixels wide (at scale 1)."""
        for w in self.visible_windows(pid):
            if w["width"] == 362 * scale:
                return w
        return None

    def window(self, pid, name):
        return next((w for w in self.visible_windows(pid) if w["name"] == name), None)

    def screenshot(self, name):
        path = os.path.join(ARTIFACTS, name)
        self.run(f"{HERE}/shot.sh", path, check=False)
        return path


class Servers:
    """Real servers of the test, each started in a project directory under a private home."""

    def __init__(self, home):
        self.home = home
        self.record = os.path.join(home, "signals.log")
        self.processes = []
        self.ports = set()

    def start(self, project, listen="0.0.0.0:0"):
        directory = os.path.join(self.home, "code", project)
        os.makedirs(directory, exist_ok=True)
        with open(os.path.join(directory, "package.json"), "w") as f:
            json.dump({"name": project}, f)
        process = subprocess.Popen(["python3", LISTENER, self.record, "--listen", listen],
                                   cwd=directory, stdout=subprocess.PIPE, text=True,
                                   start_new_session=True)
        words = process.stdout.readline().split()
        assert words and words[0] == "ready", words
        self.processes.append(process)
        self.ports.add(int(words[2]))
        return int(words[1]), int(words[2])

    def signals(self):
        try:
            with open(self.record) as f:
                return f.read()
        except OSError:
            return ""

    def stop(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait(timeout=10)


def listening_ports():
    out = subprocess.run(["ss", "-Hltn"], capture_output=True, text=True).stdout
    return {int(m) for m in re.findall(r":(\d+)\s", out)}


class TrayApp:
    """One copy of tarnwick-tray in the session, with its own home and settings. Every port
    that is not one of the test's own is hidden, so the panel lists what the test started
    whatever else runs on the machine."""

    def __init__(self, session, home, own_ports, seen_welcome=True, env=None, log=None, args=(),
                 others_hidden=False, settings=None):
        self.session = session
        # English unless a test asks for a language, whatever the machine's own.
        self.env = dict(session.env, HOME=home, LANGUAGE="en")
        for name, value in (env or {}).items():  # None removes a variable
            if value is None:
                self.env.pop(name, None)
            else:
                self.env[name] = value
        config = self.env["XDG_CONFIG_HOME"]
        os.makedirs(os.path.join(config, "tarnwick"), exist_ok=True)
        self.defaults = os.path.join(config, "tarnwick", "defaults.json")
        if seen_welcome or others_hidden:
            hidden = sorted(p for p in listening_ports() if p not in own_ports)
            with open(self.defaults, "w") as f:
                json.dump({"hasSeenWelcome": seen_welcome, "hiddenPorts": hidden,
                           **(settings or {})}, f)
        self.log = open(os.path.join(ARTIFACTS, log or f"tarnwick-tray-{session.host}.log"), "a")
        self.started = time.time()
        self.process = subprocess.Popen([TRAY, *args], env=self.env, stdout=self.log,
                                        stderr=self.log)
        self.pid = self.process.pid

    def wait_for_icon(self):
        wait_for("the tray icon", lambda: self.session.click("find", self.pid).returncode == 0)
        return time.time() - self.started

    def quit(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()



def set_root_background(display, rgb):
    """Paints the X server's root window in one colour (in place of Xvfb's black)."""
    import ctypes
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    x11.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise AssertionError(f"cannot open display {display}")
    root = x11.XDefaultRootWindow(connection)
    x11.XSetWindowBackground(connection, root, rgb)
    x11.XClearWindow(connection, root)
    x11.XCloseDisplay(connection)  # flushes
