#!/usr/bin/env python3
"""Times the command line's scan against ss, lsof and the floor under a generated load.

compare.py BUILD_DIR N:M:K [N:M:K ...] [--rounds R] [--entries E] [--json FILE]

For each size: starts the load generator, checks that all four tools see the same (pid, port)
pairs for the user's processes, times them interleaved with hyperfine (R rounds of a few runs
each, after a warm-up), measures the refresh loop's CPU cost and the command line's peak
memory, then ends the load. Every tool runs with E installed desktop entries (300 by default,
as on a desktop with a few hundred applications) in a temporary XDG_DATA_DIRS directory, each
naming a program of /usr/bin by its bare name, so the command line reads and resolves them all.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

SYSTEM_PREFIXES = ("/usr/libexec/", "/usr/sbin/", "/sbin/", "/usr/lib/systemd/", "/lib/systemd/")


def desktop_entries(directory, count):
    """Writes count application entries under directory/applications."""
    applications = os.path.join(directory, "applications")
    os.makedirs(applications)
    programs = sorted(p for p in os.listdir("/usr/bin") if os.access(f"/usr/bin/{p}", os.X_OK))
    for i in range(count):
        program = programs[i % len(programs)]
        with open(os.path.join(applications, f"org.example.App{i}.desktop"), "w") as f:
            f.write(f"[Desktop Entry]\nType=Application\nName=App {i}\nName[de]=Anw {i}\n"
                    f"Comment=An application\nIcon=org.example.App{i}\nExec={program} %U\n"
                    f"Categories=Utility;\nMimeType=text/plain;\n")


def users_process(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("Uid:"):
                    if int(line.split()[2]) != os.geteuid():
                        return False
                    break
        exe = os.readlink(f"/proc/{pid}/exe")
        return not exe.startswith(SYSTEM_PREFIXES)
    except OSError:
        return False


def pairs_tarnwick(text):
    return {(s["pid"], p) for s in json.loads(text) for p in s["ports"]}


def pairs_ss(text):
    pairs = set()
    for line in text.splitlines():
        fields = line.split()
        if len(fields) < 4:
            continue
        port = int(fields[3].rsplit(":", 1)[1])
        pairs |= {(int(pid), port) for pid in re.findall(r"pid=(\d+)", line)}
    return pairs


def pairs_lsof(text):
    pairs = set()
    for line in text.splitlines()[1:]:
        fields = line.split()
        match = re.search(r":(\d+) \(LISTEN\)", line)
        if len(fields) > 2 and match:
            pairs.add((int(fields[1]), int(match.group(1))))
    return pairs


def pairs_floor(text):
    return {tuple(int(x) for x in line.split()) for line in text.splitlines() if line.strip()}


def users_pairs(pairs):
    owners = {}
    return {(pid, port) for pid, port in pairs if owners.setdefault(pid, users_process(pid))}


def time_interleaved(commands, rounds, runs):
    times = {name: [] for name in commands}
    with tempfile.TemporaryDirectory() as tmp:
        export = os.path.join(tmp, "times.json")
        names = list(commands)
        for _ in range(rounds):
            args = ["hyperfine", "-N", "--style", "none", "--warmup", "2", "--runs", str(runs),
                    "--export-json", export]
            args += [" ".join(commands[n]) for n in names]
            subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
            with open(export) as f:
                for name, result in zip(names, json.load(f)["results"]):
                    times[name] += result["times"]
            names.reverse()
    return {name: statistics.median(values) * 1000 for name, values in times.items()}


def peak_rss_kib(build, command, runs=5):
    meter = os.path.join(build, "bench", "peak-memory")
    peaks = []
    for _ in range(runs):
        # The command's output goes to a pipe; the meter's own line is the last one.
        output = subprocess.run([meter] + command, capture_output=True, text=True).stdout
        peaks.append(int(output.splitlines()[-1]))
    return max(peaks)


def measure(build, size, rounds):
    n, m, k = size
    tarnwick = os.path.join(build, "cli", "tarnwick")
    floor = os.path.join(build, "bench", "scan-floor")
    load = subprocess.Popen([os.path.join(build, "bench", "tarnwick-load"), str(n), str(m), str(k)],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        ready = load.stdout.readline()
        if not ready.startswith("ready"):
            raise SystemExit(f"load generator failed for {size}")
        commands = {
            "tarnwick": [tarnwick, "list", "--all", "--json"],
            "ss": ["ss", "-Hltnp"],
            "lsof": ["lsof", "-nP", "-iTCP", "-sTCP:LISTEN"],
            "floor": [floor],
        }
        parsers = {"tarnwick": pairs_tarnwick, "ss": pairs_ss, "lsof": pairs_lsof, "floor": pairs_floor}
        seen = {}
        for name, command in commands.items():
            argv = command + (["--pairs"] if name == "floor" else [])
            output = subprocess.run(argv, capture_output=True, text=True).stdout
            seen[name] = users_pairs(parsers[name](output))
        agree = all(pairs == seen["ss"] for pairs in seen.values())

        medians = time_interleaved(commands, rounds, 5)
        refresh = json.loads(subprocess.run([os.path.join(build, "bench", "tarnwick-refresh-cost"), "60"],
                                            capture_output=True, text=True, check=True).stdout)
        rss = peak_rss_kib(build, [tarnwick, "list"])
        return {
            "size": {"processes": n, "descriptors": m, "listeners": k},
            "pairs": {name: len(pairs) for name, pairs in seen.items()},
            "agree": agree,
            "medianMs": medians,
            "ratios": {
                "tarnwick/ss": medians["tarnwick"] / medians["ss"],
                "tarnwick/lsof": medians["tarnwick"] / medians["lsof"],
                "tarnwick/floor": medians["tarnwick"] / medians["floor"],
            },
            "refresh": refresh,
            "peakRssKiB": rss,
        }
    finally:
        load.stdin.close()
        load.wait()


def main():
    args = sys.argv[1:]
    rounds, out, entries = 6, None, 300
    if "--rounds" in args:
        i = args.index("--rounds")
        rounds = int(args[i + 1])
        del args[i:i + 2]
    if "--entries" in args:
        i = args.index("--entries")
        entries = int(args[i + 1])
        del args[i:i + 2]
    if "--json" in args:
        i = args.index("--json")
        out = args[i + 1]
        del args[i:i + 2]
    build, sizes = args[0], [tuple(int(x) for x in s.split(":")) for s in args[1:]]
    results = []
    ok = True
    data = tempfile.TemporaryDirectory()
    desktop_entries(data.name, entries)
    os.environ["XDG_DATA_DIRS"] = f"{data.name}:/usr/local/share:/usr/share"
    # The command line keeps its desktop index here between runs: a cache of this run's own.
    cache = tempfile.TemporaryDirectory()
    os.environ["XDG_CACHE_HOME"] = cache.name
    print(f"== {entries} desktop entries in {data.name}")
    for size in sizes:
        r = measure(build, size, rounds)
        results.append(r)
        print(f"\n== N={size[0]} M={size[1]} K={size[2]}: pairs {r['pairs']} agree={r['agree']}")
        for name, ms in r["medianMs"].items():
            print(f"  {name:9s} median {ms:8.2f} ms")
        for name, ratio in r["ratios"].items():
            print(f"  {name:15s} {ratio:6.3f}")
        f = r["refresh"]
        print(f"  refresh loop: {f['scanCpuMs']:.2f} ms CPU a scan, floor {f['floorCpuMs']:.2f} ms, "
              f"ratio {f['ratio']:.3f}; a refresh with no change {f['refreshCpuMs']:.2f} ms "
              f"({f['refreshPerScan']:.3f} x a full scan, agree={f['agree']}), "
              f"{100 * f['coreShareAt5s']:.3f}% of a core at 5 s")
        print(f"  tarnwick list peak RSS: {r['peakRssKiB'] / 1024:.1f} MiB")
        ok &= r["agree"] and f["agree"]
    if out:
        with open(out, "w") as f:
            json.dump(results, f, indent=2)
    return 0 if ok else 1


sys.exit(main())
