#!/usr/bin/python3
"""Real servers from Debian's packages, each started from a project directory as a developer
would, listed and stopped by the real tarnwick and compared with ss.

A pre-fork server (gunicorn with two workers), a reloader whose child shares its socket (Flask's
debug server), nginx with its workers, a database that ignores Ctrl+C (mariadbd), and a server
run from a binary with a file capability by an unprivileged user. Each must be one row under
its master, stopped by Stop, with nothing left listening. A program that is not installed skips
its test.

Needs TARNWICK_CLI (the binary).
"""
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

CLI = os.environ.get("TARNWICK_CLI", "")
TEST_USER_SCRIPT = os.path.join(os.path.dirname(__file__), "..", "engine", "test-user.sh")

FLASK_APP = """
from flask import Flask
app = Flask(__name__)

@app.route("/")
def index():
    return "hello"
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def effective_user(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("Uid:"):
                return int(line.split()[2])
    return None


def listening_pids(port):
    """The pids that ss says hold a listening socket on port."""
    out = subprocess.run(["ss", "-Hltnp", f"sport = :{port}"], capture_output=True, text=True,
                         timeout=10).stdout
    pids = set()
    for part in out.split("pid=")[1:]:
        pids.add(int(part.split(",")[0]))
    return pids


def wait_for(predicate, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def tarnwick(*args, user=None):
    command = [CLI, *args]
    if user:
        command = ["runuser", "-u", user, "--", *command]
    return subprocess.run(command, capture_output=True, text=True, timeout=60)


class RealServers(unittest.TestCase):
    def setUp(self):
        if not CLI:
            self.skipTest("TARNWICK_CLI is not set")
        # Projects are looked for in the home directory, as a developer keeps them.
        self.directory = tempfile.mkdtemp(prefix="tarnwick-real-", dir=os.path.expanduser("~"))
        self.project = os.path.join(self.directory, "shop")
        os.makedirs(self.project)
        subprocess.run(["git", "init", "-q", self.project], check=True)
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(timeout=10)
        shutil.rmtree(self.directory, ignore_errors=True)

    def need(self, program):
        path = shutil.which(program, path="/usr/bin:/usr/sbin:/bin")  # Debian's own
        if not path:
            self.skipTest(f"{program} is not installed")
        return path

    def start(self, command, port, holders):
        """Starts command in the project in a session of its own, as a terminal would, and
        waits until ss shows at least holders processes listening on port."""
        process = subprocess.Popen(command, cwd=self.project, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.processes.append(process)
        wait_for(lambda: len(listening_pids(port)) >= holders or process.poll() is not None, 60,
                 f"{command[0]} on port {port}")
        self.assertIsNone(process.poll(), f"{command[0]} exited")
        return process

    def one_row(self, port, master_pid, title):
        """tarnwick list PORT shows one row, under the master, with every holder ss names."""
        # nginx run by root hands its workers to another user: they are not this user's.
        holders = {pid for pid in listening_pids(port) if effective_user(pid) == os.geteuid()}
        run = tarnwick("list", "--json", str(port))
        self.assertEqual(run.returncode, 0, run.stderr)
        rows = json.loads(run.stdout)
        self.assertEqual(len(rows), 1, run.stdout)
        row = rows[0]
        self.assertEqual(row["pid"], master_pid)
        self.assertEqual({row["pid"], *row["workers"]}, holders)
        self.assertEqual(row["command"] if row["command"] else row["title"], title)
        self.assertEqual(row["projectPath"], self.project)
        return row

    def stopped(self, port, process, expect_after_sigterm=False):
        run = tarnwick("stop", str(port))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout.count("stopped "), 1, run.stdout)
        self.assertEqual(" after SIGTERM" in run.stdout, expect_after_sigterm, run.stdout)
        self.assertEqual(listening_pids(port), set())
        process.wait(timeout=15)

    def test_gunicorn_master_and_workers_are_one_server(self):
        gunicorn = self.need("gunicorn")
        with open(os.path.join(self.project, "app.py"), "w") as f:
            f.write(FLASK_APP)
        port = free_port()
        process = self.start([gunicorn, "-w", "2", "-b", f"127.0.0.1:{port}", "app:app"], port, 3)
        self.one_row(port, process.pid, "gunicorn")
        self.stopped(port, process)

    def test_flask_reloader_and_its_child_are_one_server(self):
        flask = self.need("flask")
        with open(os.path.join(self.project, "app.py"), "w") as f:
            f.write(FLASK_APP)
        port = free_port()
        process = self.start([flask, "--app", "app", "--debug", "run", "--port", str(port)],
                             port, 2)
        self.one_row(port, process.pid, "flask")
        self.stopped(port, process)

    def test_nginx_from_the_systems_directory_is_the_users_server(self):
        nginx = "/usr/sbin/nginx"
        if not os.access(nginx, os.X_OK):
            self.skipTest("nginx is not installed")
        port = free_port()
        os.makedirs(os.path.join(self.project, "logs"))
        os.makedirs(os.path.join(self.project, "html"))
        with open(os.path.join(self.project, "nginx.conf"), "w") as f:
            f.write(f"worker_processes 2; pid logs/nginx.pid; error_log logs/error.log;\n"
                    f"events {{}}\nhttp {{ access_log off; server {{ listen 127.0.0.1:{port};"
                    f" root html; }} }}\n")
        process = self.start([nginx, "-p", self.project, "-c", "nginx.conf", "-g",
                              "daemon off;"], port, 3)
        self.one_row(port, process.pid, "nginx")
        self.stopped(port, process)

    def test_a_database_that_ignores_ctrl_c_is_stopped_by_sigterm(self):
        mariadbd = "/usr/sbin/mariadbd"
        install = shutil.which("mariadb-install-db", path="/usr/bin:/usr/sbin:/bin")
        if not os.access(mariadbd, os.X_OK) or not install:
            self.skipTest("mariadb-server is not installed")
        data = os.path.join(self.project, "db")
        subprocess.run([install, f"--datadir={data}", "--user=root", "--auth-root-authentication-method=normal"],
                       capture_output=True, check=True, timeout=120)
        port = free_port()
        process = self.start([mariadbd, f"--datadir={data}", f"--port={port}",
                              "--bind-address=127.0.0.1",
                              f"--socket={self.project}/db.sock", "--user=root",
                              "--skip-grant-tables"], port, 1)
        row = self.one_row(port, process.pid, "mariadbd")
        self.assertEqual(row["kind"], "database")
        self.stopped(port, process, expect_after_sigterm=True)

    def test_a_server_with_a_file_capability_is_listed_and_stopped(self):
        if os.geteuid() != 0 or not shutil.which("setcap"):
            self.skipTest("needs root and setcap to make the user and the capability")
        made = subprocess.run(["bash", TEST_USER_SCRIPT], capture_output=True, text=True)
        if made.returncode != 0:
            self.skipTest(made.stderr.strip())
        user = made.stdout.strip()
        place = tempfile.mkdtemp(prefix="tarnwick-capability-")  # where the user may go
        self.addCleanup(shutil.rmtree, place, True)
        os.chmod(place, 0o755)
        python = os.path.join(place, "python3")
        shutil.copy(os.path.realpath("/usr/bin/python3"), python)
        if subprocess.run(["setcap", "cap_net_bind_service=+ep", python]).returncode != 0:
            self.skipTest("this file system keeps no file capabilities")
        port = free_port()
        process = subprocess.Popen(["runuser", "-u", user, "--", python, "-m", "http.server",
                                    "--bind", "127.0.0.1", str(port)],
                                   cwd=place, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(process)
        wait_for(lambda: listening_pids(port), 30, "the server with a capability")
        server_pid = next(iter(listening_pids(port)))

        run = tarnwick("list", "--json", str(port), user=user)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        rows = json.loads(run.stdout)
        self.assertEqual(len(rows), 1, run.stdout)
        self.assertEqual(rows[0]["pid"], server_pid)
        self.assertTrue(rows[0]["isHolderInferred"])
        self.assertEqual(rows[0]["title"], "http.server")

        stop = tarnwick("stop", str(port), user=user)
        self.assertEqual(stop.returncode, 0, stop.stdout + stop.stderr)
        wait_for(lambda: not listening_pids(port), 10, "the server to stop")


if __name__ == "__main__":
    unittest.main(verbosity=2)
