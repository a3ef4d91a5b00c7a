#!/usr/bin/env python3
"""The performance figures of the client, each beside a baseline measured in the same run.

On a private Xvfb display, at the same time: one client plays a whole hand against tablesim (started by hallsim),
a second client sits idle at a table of its own where no hand starts, an SDL window blocks in
SDL_WaitEvent, the platform loop runs a 50 ms tick alone, and a bare poll() loop wakes as often (the floor of 20
wake-ups a second on this machine). Then the compose and round-record benchmarks.
Prints one table; the machine is shared, so the ratios are what counts.

usage: bench/perf_table.py --build DIR
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile
import time

from processes import stop_all

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ONE_HAND = ["--seed", "200", "--max-draws", "8", "--peng", "100", "--turn-seconds", "3", "--guard-seconds", "60",
            "--timeout-limit", "0", "--bot-delay", "200", "--gap", "40", "--first-ready-wait", "0",
            "--ready-delay", "300", "--hands", "1"]


def threads(pid):
    return glob.glob(f"/proc/{pid}/task/*")


def cpu_ns(pid):
    """CPU time of the process: its threads' run time in nanoseconds (threads that ended count in /proc/PID/stat)."""
    total = 0
    for t in threads(pid):
        try:
            with open(t + "/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def switches(pid):
    """Wake-ups of the process so far: every context switch of each of its threads, by thread."""
    out = {}
    for t in threads(pid):
        n = 0
        try:
            with open(t + "/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        n += int(line.split()[1])
        except OSError:
            continue
        out[t] = n
    return out


def wakeups(before, after):
    return sum(after[t] - before.get(t, 0) for t in after)


class Sample:
    """CPU and wake-ups of a process over an interval."""

    def __init__(self, pid):
        self.pid = pid
        self.cpu0, self.sw0, self.t0 = cpu_ns(pid), switches(pid), time.monotonic()

    def stop(self):
        self.cpu = (cpu_ns(self.pid) - self.cpu0) / 1e9
        self.wall = time.monotonic() - self.t0
        self.wakeups = wakeups(self.sw0, switches(self.pid))
        return self


def wait_for(path, text, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            with open(path, errors="replace") as f:
                if text in f.read():
                    return True
        except OSError:
            pass
        time.sleep(0.05)
    return False


def child_of(pid, name, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for t in threads(pid):
            try:
                with open(t + "/children") as f:
                    for c in f.read().split():
                        with open(f"/proc/{c}/comm") as g:
                            if g.read().strip() == name:
                                return int(c)
            except OSError:
                pass
        time.sleep(0.05)
    return None


def google_bench(exe, names):
    out = subprocess.run([exe, "--benchmark_filter=^(" + "|".join(names) + ")$", "--benchmark_repetitions=7",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9}[b["time_unit"]]
            medians[b["run_name"]] = b["real_time"] * scale
    return [medians[n] for n in names]


def start_xvfb(work):
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    args = ap.parse_args()
    b = args.build
    qmrox = os.path.join(b, "src", "apps", "qmrox")
    tablesim = os.path.join(b, "tools", "tablesim", "tablesim")
    hallsim = os.path.join(b, "tools", "hallsim", "hallsim")
    baseline = os.path.join(b, "bench", "idle_baseline")

    work = tempfile.mkdtemp(prefix="qm-bench-")
    os.chmod(work, 0o700)
    procs = []

    def env_for(name):
        d = os.path.join(work, name)
        os.makedirs(os.path.join(d, "wm"), mode=0o700)
        e = {k: v for k, v in os.environ.items() if k not in ("QM_WINDOW_DIR", "XDG_RUNTIME_DIR")}
        e.update(QM_WINDOW_DIR=os.path.join(d, "wm"), XDG_RUNTIME_DIR=d, SDL_AUDIODRIVER="dummy",
                 DISPLAY=display, QM_BENCH_CREDENTIAL="benchpw")
        return e

    def spawn(argv, env, log):
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=open(os.path.join(work, log), "w"),
                             stderr=subprocess.STDOUT)
        procs.append(p)
        return p

    try:
        xvfb, display = start_xvfb(work)
        procs.append(xvfb)

        # The idle client: seated at a table where no hand starts (the table waits for its ready), its hall window
        # beside it.
        idle_env = env_for("idle")
        idle_port = os.path.join(work, "idle-port")
        spawn([tablesim, "--port", "0", "--port-file", idle_port, "--log", os.path.join(work, "idle-table.log"),
               "--quiet", "--first-ready-wait", "-1"], idle_env, "idle-tablesim.out")
        end = time.monotonic() + 10
        while not os.path.exists(idle_port) and time.monotonic() < end:
            time.sleep(0.05)
        idle_hall = spawn([hallsim, "--client", qmrox, "--port-file", idle_port, "--timeout", "300", "--account",
                           "bench", "--credential-env", "QM_BENCH_CREDENTIAL"], idle_env, "idle-hall.out")
        idle = child_of(idle_hall.pid, "qmrox")
        if idle is None or not wait_for(os.path.join(work, "idle-table.log"), "S>C UserInfo(20)", 30):
            print("the idle client did not sit down at its table", file=sys.stderr)
            return 1

        window = spawn([baseline, "window"], env_for("window"), "window.out")
        tick = spawn([baseline, "tick"], env_for("tick"), "tick.out")
        bare = spawn([baseline, "poll"], env_for("poll"), "poll.out")

        # The hand.
        hand_env = env_for("hand")
        port_file, table_log = os.path.join(work, "port"), os.path.join(work, "table.log")
        spawn([tablesim, "--port", "0", "--port-file", port_file, "--log", table_log, "--quiet"] + ONE_HAND,
              hand_env, "tablesim.out")
        end = time.monotonic() + 10
        while not os.path.exists(port_file) and time.monotonic() < end:
            time.sleep(0.05)
        time.sleep(2.0)  # every idle process past its start (the audio device closes a second after opening)
        hall = spawn([hallsim, "--client", qmrox, "--port-file", port_file, "--log", os.path.join(work, "hall.log"),
                      "--timeout", "120", "--account", "alice", "--credential-env", "QM_BENCH_CREDENTIAL"],
                     hand_env, "hand-client.out")
        client = child_of(hall.pid, "qmrox")
        if client is None or not wait_for(table_log, "C>S Login(18)", 30):
            print("the hand's client did not log in", file=sys.stderr)
            return 1
        samples = {name: Sample(p) for name, p in
                   (("hand", client), ("idle", idle), ("window", window.pid), ("tick", tick.pid),
                    ("poll", bare.pid))}
        if not wait_for(table_log, "S>C Settlement(17)", 120):
            print("the hand did not end", file=sys.stderr)
            return 1
        time.sleep(1.0)  # the sheet drawn
        for s in samples.values():
            s.stop()
        packets = 0
        with open(table_log, errors="replace") as f:
            packets = sum(1 for l in f if "S>C " in l)

        compose, memcpy = google_bench(os.path.join(b, "bench", "compose_bench"),
                                       ["BM_ComposeFullFrame", "BM_MemcpyFrame"])
        after100, empty = google_bench(os.path.join(b, "bench", "round_record_bench"),
                                       ["BM_RoundRecordAfter100Hands", "BM_RoundRecordIntoAnEmptyFile"])

        h, i, w, t, p = (samples[k] for k in ("hand", "idle", "window", "tick", "poll"))
        rows = [
            ("CPU of one whole hand (%d server packets, %.0f s)" % (packets, h.wall), "%.3f s" % h.cpu,
             "idle client over the same time: %.3f s; 50 ms tick alone: %.3f s" % (i.cpu, t.cpu * h.wall / t.wall),
             i.cpu and h.cpu / i.cpu, "<= 3"),
            ("idle wake-ups per second", "%.1f" % (i.wakeups / i.wall),
             "50 ms tick alone: %.1f; SDL_WaitEvent window: %.1f" % (t.wakeups / t.wall, w.wakeups / w.wall),
             t.wakeups and i.wakeups / t.wakeups, "<= 25 /s"),
            ("idle CPU at a table", "%.3f %%" % (100 * i.cpu / i.wall),
             "SDL_WaitEvent window: %.3f %%; 50 ms tick alone: %.3f %%; bare 50 ms poll() loop: %.3f %%" %
             (100 * w.cpu / w.wall, 100 * t.cpu / t.wall, 100 * p.cpu / p.wall), None, "<= 0.15 %"),
            ("BM_ComposeFullFrame (1024 x 768)", "%.3f ms" % (compose * 1e3), "memcpy of the frame: %.3f ms" %
             (memcpy * 1e3), compose / memcpy, "<= 2.5"),
            ("round record written to info.qv after 100 hands", "%.2f ms" % (after100 * 1e3),
             "into an empty file: %.2f ms" % (empty * 1e3), after100 / empty, "<= 2"),
        ]
        print("| figure | measured | baseline in the same run | ratio | target |")
        print("|---|---|---|---|---|")
        for name, value, base, ratio, target in rows:
            print(f"| {name} | {value} | {base} | {'—' if ratio is None else '%.2f' % ratio} | {target} |")
        return 0
    finally:
        stop_all(procs, work)


if __name__ == "__main__":
    sys.exit(main())
