"""What the benchmark scripts share: ending the processes they started and removing their work folder."""

import shutil
import subprocess


def stop_all(procs, work):
    """Ends the started processes, last first (politely, then by force), and removes the work folder."""
    for p in reversed(procs):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    shutil.rmtree(work, ignore_errors=True)
