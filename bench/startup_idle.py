#!/usr/bin/env python3
"""Start-up and idle cost of the real client.

Starts a stand-in hall window (hallsim --no-client) and a loopback listener, then starts qmrox with a hall-like
command line and measures the time from the process start to the whole login packet on the wire, and the CPU the
client uses over 10 s at the idle table afterwards. Prints the figures; targets: start-up under 300 ms, idle CPU
under 1 % of one core. Runs under Xvfb when there is no display.

usage: bench/startup_idle.py [--build DIR] [--idle SECONDS]
"""
import argparse
import os
import socket
import subprocess
import sys
import tempfile
import time

from processes import stop_all

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    ap.add_argument("--idle", type=float, default=10.0)
    args = ap.parse_args()

    subprocess.run(["cmake", "-S", ROOT, "-B", args.build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DQM_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", args.build, "-j8", "--target", "qmrox", "hallsim"], check=True,
                   stdout=subprocess.DEVNULL)
    qmrox = os.path.join(args.build, "src", "apps", "qmrox")
    hallsim = os.path.join(args.build, "tools", "hallsim", "hallsim")

    work = tempfile.mkdtemp(prefix="qm-bench-")
    env = dict(os.environ, QM_WINDOW_DIR=os.path.join(work, "wm"), SDL_AUDIODRIVER="dummy",
               XDG_RUNTIME_DIR=work)
    os.chmod(work, 0o700)
    procs = []
    try:
        if not env.get("DISPLAY"):
            for n in range(90, 140):
                if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                    break
            xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(xvfb)
            env["DISPLAY"] = f":{n}"
            for _ in range(100):
                if subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0:
                    break
                time.sleep(0.1)

        hall = subprocess.Popen([hallsim, "--no-client", "--timeout", str(args.idle + 30)], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(hall)
        time.sleep(0.5)

        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        port = listener.getsockname()[1]
        line = f"bench$benchpw$127.0.0.1${port}$练习房$0$$0$$$0$$$0$0$"

        t0 = time.monotonic()
        client = subprocess.Popen([qmrox, line], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(client)
        listener.settimeout(10)
        peer, _ = listener.accept()
        got = b""
        peer.settimeout(10)
        while len(got) < 272:
            chunk = peer.recv(272 - len(got))
            if not chunk:
                break
            got += chunk
        t1 = time.monotonic()
        if len(got) < 272:
            print("the login packet did not arrive", file=sys.stderr)
            return 1
        print(f"start-up to login packet: {(t1 - t0) * 1000:.0f} ms (target < 300 ms)")

        time.sleep(1.0)
        c0, w0 = cpu_seconds(client.pid), time.monotonic()
        time.sleep(args.idle)
        c1, w1 = cpu_seconds(client.pid), time.monotonic()
        print(f"idle CPU over {w1 - w0:.1f} s: {100 * (c1 - c0) / (w1 - w0):.2f} % of one core (target < 1 %)")
        peer.close()
        return 0
    finally:
        stop_all(procs, work)


if __name__ == "__main__":
    sys.exit(main())
