#!/usr/bin/python3
"""The command line where it meets a terminal and the network: `list --watch` redrawing in a
pseudo-terminal, `qr` decoded back from its half blocks, and `url --network` with a LAN address
and without one.

Each test runs the real tarnwick and real servers in a network namespace of its own, which
holds only what the test starts: its listening sockets and, where the test wants one, an
Ethernet interface eth0 with a fixed LAN address. Making one needs root; otherwise the tests
are skipped.

Needs TARNWICK_CLI (the binary) and TARNWICK_LISTENER (tests/support/listener.py).
"""
import fcntl
import json
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

CLI = os.environ.get("TARNWICK_CLI", "")
LISTENER = os.environ.get("TARNWICK_LISTENER", "")
LAN = "192.0.2.10"  # an address of the documentation range, on eth0 of the namespace
HALF_BLOCKS = {" ": (0, 0), "\u2580": (1, 0), "\u2584": (0, 1), "\u2588": (1, 1)}
COLOURS = "\x1b[38;5;16;48;5;231m"  # black on white from the palette's fixed part
DATABASE = """
import ctypes, os, socket, time
ctypes.CDLL(None).prctl(15, b"redis-server", 0, 0, 0)  # PR_SET_NAME: named like a database
s = socket.socket()
s.bind(("0.0.0.0", 0))
s.listen()
print("ready", os.getpid(), s.getsockname()[1], flush=True)
time.sleep(600)
"""


def run(*command, **options):
    return subprocess.run(list(command), capture_output=True, text=True, timeout=30, **options)


class NetworkNamespace:
    """A network namespace held open by a sleeping process; commands enter it with nsenter."""

    def __init__(self, lan=None):
        self.holder = subprocess.Popen(["unshare", "--net", "--", "sleep", "600"])
        own = os.readlink("/proc/self/ns/net")
        end = time.time() + 10
        while os.readlink(f"/proc/{self.holder.pid}/ns/net") == own:
            if time.time() > end or self.holder.poll() is not None:
                self.close()
                raise OSError("no network namespace could be made")
            time.sleep(0.01)
        self.enter = ["nsenter", f"--net=/proc/{self.holder.pid}/ns/net", "--"]
        steps = [["ip", "link", "set", "lo", "up"]]
        if lan:
            # A veth pair is up and running once both ends are: eth0 counts as Ethernet.
            steps += [["ip", "link", "add", "eth0", "type", "veth", "peer", "name", "peer0"],
                      ["ip", "addr", "add", f"{lan}/24", "dev", "eth0"],
                      ["ip", "link", "set", "peer0", "up"], ["ip", "link", "set", "eth0", "up"]]
        for step in steps:
            result = run(*self.enter, *step)
            if result.returncode != 0:
                self.close()
                raise OSError(f"{' '.join(step)}: {result.stderr.strip()}")

    def close(self):
        self.holder.kill()
        self.holder.wait()


class TerminalTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("network namespaces need root here")
        try:
            NetworkNamespace().close()
        except OSError as error:
            raise unittest.SkipTest(f"no network namespace: {error}")

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="tarnwick-terminal-")
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/.config")
        self.processes = []
        self.namespaces = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
        for namespace in self.namespaces:
            namespace.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def namespace(self, lan=None):
        namespace = NetworkNamespace(lan)
        self.namespaces.append(namespace)
        return namespace

    def server(self, namespace, project, listen="0.0.0.0:0", database=False):
        """A real server inside the namespace, in a project directory; returns its port."""
        directory = os.path.join(self.home, "code", project)
        os.makedirs(directory, exist_ok=True)
        open(os.path.join(directory, "package.json"), "w").close()
        command = (["python3", "-c", DATABASE] if database else
                   ["python3", LISTENER, os.devnull, "--listen", listen])
        process = subprocess.Popen(namespace.enter + command, cwd=directory,
                                   stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.processes.append(process)
        words = process.stdout.readline().split()
        self.assertEqual(words[:1], ["ready"])
        return process, int(words[2])

    def tarnwick(self, namespace, *arguments):
        return run(*namespace.enter, CLI, *arguments, env=self.env)

    def test_network_url_with_a_lan_address_and_without(self):
        lan = self.namespace(LAN)
        none = self.namespace()
        _, web = self.server(lan, "shop")
        _, local_only = self.server(lan, "admin", listen="127.0.0.1:0")
        _, database = self.server(lan, "cache", database=True)
        _, unreachable = self.server(none, "blog")
        cases = [
            (lan, web, 0, f"http://{LAN}:{web}\n", ""),
            (lan, database, 0, f"{LAN}:{database}\n", ""),  # a database's address
            (lan, local_only, 1, "", "listens on loopback only"),
            (none, unreachable, 1, "", "this computer has no LAN address"),
        ]
        for namespace, port, status, out, says in cases:
            with self.subTest(port=port):
                result = self.tarnwick(namespace, "url", "--network", str(port))
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stdout, out)
                self.assertIn(says, result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1 if says else 0, result.stderr)
        self.assertEqual(self.tarnwick(lan, "url", str(web)).stdout, f"http://localhost:{web}\n")
        refused = self.tarnwick(lan, "qr", str(database))
        self.assertEqual(refused.returncode, 1)
        self.assertIn("is a database", refused.stderr)

    def decode(self, lines):
        """The text of the QR code drawn by these lines, read back by zbar from an image."""
        rows = []
        for line in lines:
            cells = [HALF_BLOCKS[c] for c in line]
            rows += [[top for top, _ in cells], [bottom for _, bottom in cells]]
        scale = 6
        pixels = bytearray()
        for row in rows:
            line = b"".join((b"\x00" if dark else b"\xff") * scale for dark in row)
            pixels += line * scale
        image = os.path.join(self.home, "qr.pgm")
        with open(image, "wb") as f:
            f.write(b"P5 %d %d 255\n" % (len(rows[0]) * scale, len(rows) * scale) + pixels)
        return run("zbarimg", "--raw", "-q", image).stdout.strip()

    def test_qr_scans_to_the_network_url(self):
        lan = self.namespace(LAN)
        _, port = self.server(lan, "shop")
        url = f"http://{LAN}:{port}"

        # In a terminal: black on white whatever the terminal's colours, quiet zone included.
        output, status = self.in_terminal(lan, ["qr", str(port)])
        self.assertEqual(status, 0, output)
        lines = output.replace("\r\n", "\n").split("\n")
        code = [line for line in lines if line.startswith(COLOURS)]
        self.assertGreater(len(code), 10)
        self.assertTrue(all(line.endswith("\x1b[0m") for line in code))
        plain = [line[len(COLOURS):-len("\x1b[0m")] for line in code]
        self.assertEqual(plain[0].strip(), "")  # the quiet zone is drawn light
        self.assertEqual(self.decode(plain), url)
        self.assertIn(url, lines)

        # Elsewhere: the same blocks without escape sequences.
        piped = self.tarnwick(lan, "qr", str(port))
        self.assertEqual(piped.returncode, 0)
        self.assertNotIn("\x1b", piped.stdout)
        lines = piped.stdout.split("\n")
        self.assertEqual(lines[0], "shop")
        code = [line for line in lines if line and set(line) <= set(HALF_BLOCKS)]
        self.assertEqual(self.decode(code), url)

    def in_terminal(self, namespace, arguments, steps=()):
        """Runs tarnwick in a pseudo-terminal of 120 by 40 cells until it ends (at most 20
        seconds after the last step). steps: (seconds to read, action) pairs; each action is
        called with the output so far and the terminal's master end. Returns the output and the
        exit status."""
        pid, master = pty.fork()
        if pid == 0:
            os.execvpe(namespace.enter[0], namespace.enter + [CLI, *arguments], self.env)
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 120, 0, 0))
        output = b""

        def read_for(seconds):
            nonlocal output
            end = time.time() + seconds
            while time.time() < end:
                ready, _, _ = select.select([master], [], [], max(0, end - time.time()))
                if not ready:
                    continue
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # the program ended and its side of the terminal closed
                    return
                if not chunk:
                    return
                output += chunk

        try:
            for seconds, action in steps:
                read_for(seconds)
                action(output.decode("utf-8", "replace"), master)
            read_for(20)
            _, status = os.waitpid(pid, 0)
            pid = 0
            return output.decode("utf-8", "replace"), os.waitstatus_to_exitcode(status)
        finally:
            if pid:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
            os.close(master)

    def test_watch_redraws_in_place_when_a_server_starts_and_stops(self):
        namespace = self.namespace()
        seen = []
        started = []

        def mark(output, _master):
            seen.append(len(output))

        steps = [
            (3, mark),  # the first list: nothing listens yet
            (0, lambda *_: started.append(self.server(namespace, "storefront")[0])),
            (5, mark),  # a tick or two later: drawn again with the server
            (0, lambda *_: started[0].kill()),
            (5, mark),  # and without it
            (5, mark),  # nothing changed meanwhile: nothing drawn
            (0, lambda _output, master: os.write(master, b"\x03")),  # Ctrl+C
        ]
        output, status = self.in_terminal(namespace, ["list", "--all", "--watch"], steps)
        self.assertEqual(status, 0, repr(output))
        first, with_server, without, idle = (output[:n] for n in seen)
        self.assertIn("No servers are listening.", first)
        self.assertIn("storefront", with_server[len(first):])
        frames = re.split(r"\r\x1b\[\d+A", without)
        self.assertEqual(len(frames), 3, repr(without))  # two redraws, each over the last
        self.assertIn("storefront", frames[1])
        self.assertNotIn("storefront", frames[2])
        self.assertIn("No servers are listening.", frames[2])
        self.assertEqual(idle, without)
        self.assertNotIn("\x1b[2J", output)  # never a cleared screen: no flicker
        self.assertTrue(output.startswith("\x1b[?25l"))  # the cursor hidden while it runs
        self.assertIn("\x1b[?25h", output[len(idle):])  # and shown again after Ctrl+C


if __name__ == "__main__":
    if not CLI or not LISTENER:
        sys.exit("TARNWICK_CLI and TARNWICK_LISTENER must name the binary and the listener")
    unittest.main(verbosity=2)
