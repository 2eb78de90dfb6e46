#!/usr/bin/env python3
"""The plant's host, as the 32-bit x86 program it is, calls the i386 library with its conventions.

i386_host calls every export through its assembly probe (arguments in EAX, EDX, ECX or on the stack,
the four callee-saved registers marked, the bytes removed measured), in the host's order, once with
the stack aligned to 16 bytes at the call and once to 4 only. Under a private Xvfb the modal variant
6 window and then the modeless variant 7 window are each closed by a real Alt+S ("&Sair"); the host's
GLib loop alone runs the modeless one. The host prints each step; this check prints them and fails
when the host fails a step, crashes, or a window does not behave.

Usage: check_i386_host.py I386_HOST LIBRARY R13_TOOL. Exit 0 passed, 1 failed, 77 Xvfb or xdotool
missing.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_glib_host import SKIPPED, make_plant, start_xvfb, stop, visible_windows, wait_for  # noqa: E402


def close_with_alt_s(env, what, process):
    def shown():
        if process.poll() is not None:
            raise AssertionError(f"the host ended (exit {process.returncode}) before the {what} window showed")
        return len(visible_windows(env)) == 1

    wait_for(shown, 60, f"the {what} window is not on the screen")
    window = visible_windows(env)[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True, timeout=30)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+s"], env=env, check=True, timeout=30)
    # The next window, of the same title, may already be open: this one must be gone.
    wait_for(lambda: window not in visible_windows(env), 30, f"Alt+S did not close the {what} window")
    print(f"Alt+S closed the {what} window")


def run_host(host, library, connection, folder, display, alignment):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", R13_CONFIG=os.path.join(folder, "r13.conf"))
    env.pop("WAYLAND_DISPLAY", None)
    process = subprocess.Popen([host, library, connection, alignment], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(iter(process.stdout.readline, "")), daemon=True)
    reader.start()

    def printed(line):
        if process.poll() is not None and not reader.is_alive() and line not in lines:
            raise AssertionError(f"the host ended (exit {process.returncode}) before printing \"{line}\"")
        return line in lines

    try:
        close_with_alt_s(env, "modal variant 6", process)
        wait_for(lambda: printed("janela aberta\n"), 60, "the host did not open the modeless window")
        close_with_alt_s(env, "modeless variant 7", process)
        if process.poll() is not None:
            raise AssertionError(f"the host ended by itself (exit {process.returncode})")
        process.send_signal(signal.SIGTERM)
        code = process.wait(timeout=60)
        reader.join(timeout=10)
        if code != 0:
            raise AssertionError(f"the host ended with exit code {code}")
        return None
    except AssertionError as failure:
        return failure
    finally:
        stop(process)
        reader.join(timeout=10)
        sys.stdout.write("".join(f"  | {line}" for line in lines))
        if process.returncode is not None and process.returncode < 0:
            print(f"  the host died of signal {-process.returncode} ({signal.Signals(-process.returncode).name})")


def main():
    host, library, tool = sys.argv[1:4]
    missing = [t for t in ("Xvfb", "xdotool") if not shutil.which(t)]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} missing; scripts/install-deps.sh installs xvfb and xdotool")
        return SKIPPED

    status = 0
    with tempfile.TemporaryDirectory() as folder:
        connection = make_plant(tool, folder)
        server, display = start_xvfb()
        try:
            for alignment in ("16", "4"):
                print(f"== stack aligned to {alignment} bytes at each call")
                failure = run_host(host, library, connection, folder, display, alignment)
                if failure is not None:
                    print(f"FAIL ({alignment}-byte alignment): {failure}")
                    status = 1
        finally:
            stop(server)
    return status


if __name__ == "__main__":
    sys.exit(main())
