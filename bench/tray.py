#!/usr/bin/python3
"""The tray application's own costs on a real X server with a tray host (Xvfb and trayer, as
in the end-to-end tests), each against a floor measured in the same run:

- start to icon: from starting tarnwick-tray until its icon is in the tray, against tray-floor
  (a Qt application that shows one icon and nothing else); medians of interleaved runs;
- idle memory: resident set of tarnwick-tray after a minute with the load running (300
  processes of 100 descriptors, 20 of them servers, by default), against tray-floor's;
- idle CPU: CPU time of tarnwick-tray over that minute with the panel closed, against the CPU
  time of 12 full scans, the scans it would run in that minute without its scan's memory
  (tarnwick-refresh-cost 12, same machine, same load);
- the panel's first paint and a refresh that changes nothing (tarnwick-panel-bench) on the
  same display.

Usage: bench/tray.py BUILD_DIR [--rounds N] [--idle SECONDS] [--load N:M:K] [--json FILE]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION = os.path.join(HERE, "..", "tests", "gui", "session.sh")


def start_session(state):
    # Accessibility off, as on a desktop without a screen reader: with it on, Qt reports every
    # change of every widget over D-Bus.
    env = dict(os.environ, GUI_STATE=state, HOST="trayer", A11Y="0")
    out = subprocess.run([SESSION, "start"], env=env, check=True, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        if line.startswith("export "):
            for assignment in line.split()[1:]:
                name, _, value = assignment.partition("=")
                env[name] = value
    return env


def has_icon(env, pid):
    """Whether pid has a window embedded in the tray (a child of something else than root)."""
    out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                          "--name", ""], env=env, capture_output=True, text=True).stdout
    for window in out.split():
        tree = subprocess.run(["xwininfo", "-children", "-id", window], env=env,
                              capture_output=True, text=True).stdout
        if "Parent window id" in tree and "(the root window)" not in tree.split("Parent window id")[1].splitlines()[0]:
            return True
    return False


def start_to_icon(env, command):
    started = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    while not has_icon(env, process.pid):
        if time.perf_counter() - started > 20:
            raise RuntimeError(f"no icon from {command}")
        time.sleep(0.002)
    elapsed = (time.perf_counter() - started) * 1000
    return elapsed, process


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(") ", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) * 1000 / ticks  # utime, stime


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--idle", type=float, default=60)
    parser.add_argument("--load", default="300:100:20",
                        help="PROCESSES:DESCRIPTORS:LISTENERS of tarnwick-load")
    parser.add_argument("--json")
    args = parser.parse_args()
    tray = os.path.join(args.build, "app", "tarnwick-tray")
    floor = os.path.join(args.build, "bench", "tray-floor")
    load = os.path.join(args.build, "bench", "tarnwick-load")
    refresh = os.path.join(args.build, "bench", "tarnwick-refresh-cost")
    panel = os.path.join(args.build, "bench", "tarnwick-panel-bench")

    state = tempfile.mkdtemp(prefix="tarnwick-bench-gui-")
    home = tempfile.mkdtemp(prefix="tarnwick-bench-home-")
    env = start_session(state)
    env["HOME"] = home
    os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "tarnwick"), exist_ok=True)
    with open(os.path.join(env["XDG_CONFIG_HOME"], "tarnwick", "defaults.json"), "w") as f:
        json.dump({"hasSeenWelcome": True}, f)
    servers = subprocess.Popen([load] + args.load.split(":"), stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True)
    result = {}
    try:
        servers.stdout.readline()  # "ready"
        own, base = [], []
        for _ in range(args.rounds):  # interleaved, so both see the same machine
            for command, times in ((tray, own), (floor, base)):
                elapsed, process = start_to_icon(env, [command])
                times.append(elapsed)
                stop(process)
        result["startToIconMs"] = statistics.median(own)
        result["floorStartToIconMs"] = statistics.median(base)

        floor_process = start_to_icon(env, [floor])[1]
        _, app = start_to_icon(env, [tray])
        # First scan done and settled; the minute from here holds the walk of every process
        # that comes about 65 s after the first scan, as every minute of a running tray does.
        time.sleep(8)
        before = cpu_ms(app.pid)
        time.sleep(args.idle)
        result["idleCpuMs"] = cpu_ms(app.pid) - before
        result["idleSeconds"] = args.idle
        result["idleRssMiB"] = rss_kib(app.pid) / 1024
        result["floorRssMiB"] = rss_kib(floor_process.pid) / 1024
        stop(app)
        stop(floor_process)

        scans = int(args.idle / 5)
        cost = json.loads(subprocess.run([refresh, str(scans)], env=env, capture_output=True,
                                         text=True, check=True).stdout)
        result["load"] = args.load
        result["scans"] = scans
        result["scansCpuMs"] = cost["scanCpuMs"] * scans
        result["idleCpuPerScansCpu"] = result["idleCpuMs"] / result["scansCpuMs"]
        result["refreshCpuMs"] = cost["refreshCpuMs"]
        result["servers"] = cost["servers"]

        painted = subprocess.run([panel, "50"], env=env, capture_output=True, text=True,
                                 check=True).stdout
        result["panel"] = json.loads(painted)
    finally:
        servers.stdin.close()
        servers.wait(timeout=30)
        subprocess.run([SESSION, "stop"], env=dict(env, GUI_STATE=state), capture_output=True)
        shutil.rmtree(state, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)

    print(json.dumps(result, indent=2))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=2)
    ratio = result["startToIconMs"] / result["floorStartToIconMs"]
    print(f"start to icon {result['startToIconMs']:.0f} ms (floor {result['floorStartToIconMs']:.0f} ms,"
          f" {ratio:.2f}x); idle RSS {result['idleRssMiB']:.1f} MiB (floor"
          f" {result['floorRssMiB']:.1f} MiB, +{result['idleRssMiB'] - result['floorRssMiB']:.1f});"
          f" idle CPU {result['idleCpuMs']:.0f} ms over"
          f" {args.idle:.0f} s = {result['idleCpuPerScansCpu']:.2f}x {scans} full scans"
          f" ({result['scansCpuMs']:.0f} ms); panel first paint"
          f" {result['panel']['firstPaintMs']:.1f} ms, idle refresh"
          f" {result['panel']['idleRefreshMs']:.2f} ms", file=sys.stderr)


if __name__ == "__main__":
    main()
