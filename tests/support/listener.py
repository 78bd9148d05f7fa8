#!/usr/bin/env python3
"""A test server that records every SIGINT and SIGTERM it receives.

listener.py RECORD [--listen HOST:PORT]... [--ignore | --ignore-interrupt] [--children N]
            [--workers N] [--leader] [--run COMMAND...]

Prints "ready PID PORT..." once listening (port 0 takes a free port). Each process appends
"ROLE PID SIGNAL" to RECORD for every signal; roles are server, child and leader. With
--leader the process forks the server and only waits, leading the group it was started in.
With --ignore nothing exits on SIGINT or SIGTERM; with --ignore-interrupt nothing exits on SIGINT,
as a database that wants SIGTERM. Children never hold the listening sockets;
workers are forked after binding and share them, as a master's workers do. With --run the
server then runs the rest of the command line as its child (like a terminal inside an editor),
with {pid} and {port} replaced by its own pid and first port, and prints "exit STATUS" after it.
"""
import os
import signal
import socket
import subprocess
import sys
import time


def record(path, role, ignore):
    def handler(number, _frame):
        with open(path, "a") as f:
            f.write(f"{role} {os.getpid()} {signal.Signals(number).name}\n")
        if number not in ignore:
            os._exit(0)
    signal.signal(signal.SIGINT, handler)
    signal.signal(signal.SIGTERM, handler)


def fork_helper(path, role, ignore):
    """Forks a process that only waits, recording its signals under role. Returns once the
    helper has its own handler, so no signal can reach it under the parent's role."""
    ready, done = os.pipe()
    if os.fork() == 0:
        record(path, role, ignore)
        os.write(done, b".")
        while True:
            time.sleep(60)
    os.read(ready, 1)
    os.close(ready)
    os.close(done)


def main():
    args = sys.argv[1:]
    path = args.pop(0)
    listen, ignore, children, workers, leader, run = [], set(), 0, 0, False, []
    while args:
        arg = args.pop(0)
        if arg == "--listen":
            host, port = args.pop(0).rsplit(":", 1)
            listen.append((host.strip("[]"), int(port)))
        elif arg == "--ignore":
            ignore = {signal.SIGINT, signal.SIGTERM}
        elif arg == "--ignore-interrupt":
            ignore = {signal.SIGINT}
        elif arg == "--workers":
            workers = int(args.pop(0))
        elif arg == "--children":
            children = int(args.pop(0))
        elif arg == "--leader":
            leader = True
        elif arg == "--run":
            run, args = args, []

    if leader and os.fork() != 0:
        record(path, "leader", ignore)
        while True:
            try:
                os.wait()
                return
            except ChildProcessError:
                return
            except InterruptedError:
                pass

    record(path, "server", ignore)
    for _ in range(children):
        fork_helper(path, "child", ignore)

    sockets = []
    for host, port in listen:
        family = socket.AF_INET6 if ":" in host else socket.AF_INET
        s = socket.socket(family, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        if family == socket.AF_INET6:
            s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        s.bind((host, port))
        s.listen()
        sockets.append(s)
    ports = " ".join(str(s.getsockname()[1]) for s in sockets)
    for _ in range(workers):
        fork_helper(path, "worker", ignore)
    print(f"ready {os.getpid()} {ports}", flush=True)
    if run:
        first = ports.split(" ")[0]
        command = [a.replace("{pid}", str(os.getpid())).replace("{port}", first) for a in run]
        print(f"exit {subprocess.call(command)}", flush=True)
    while True:
        time.sleep(60)


main()
