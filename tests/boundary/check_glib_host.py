#!/usr/bin/env python3
"""A host that is not a Qt program runs the library's modeless window from its GLib main loop.

Under a private Xvfb (display chosen by the server, -displayfd), glib_host loads the library, opens
report R13 variant 7 without waiting and runs only its own GLib main loop. A real key press (XTEST,
through xdotool) of the window's exit key, Alt+S ("&Sair"), must close the window: the library's
Qt processed an input event while nothing but the host's loop ran. Then the host ends, calls
LibExit and unloads the library without error.

Usage: check_glib_host.py GLIB_HOST LIBRARY R13_TOOL. Exit 0 passed, 1 failed, 77 Xvfb or xdotool
missing.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TITLE = "R13 - Mapeamento de Quartos Desossados"
SKIPPED = 77


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.2)
    raise AssertionError(f"after {seconds} s: {what}")


def visible_windows(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
                           env=env, capture_output=True, text=True)
    return found.stdout.split()


def start_xvfb():
    """A private X server on a display of its own choosing; returns the process and the display."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        server.wait()
        raise AssertionError("Xvfb did not start")
    return server, f":{number}"


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def make_plant(tool, folder):
    plant = os.path.join(folder, "plant.db")
    password = "s3gr3do"
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", R13_DB_PASSWORD=password)
    subprocess.run([tool, "plantdb", "create", plant, "--days", "1", "--carcasses-per-day", "2",
                    "--db-user", "supervisor"], env=env, check=True, stdout=subprocess.DEVNULL)
    connection = os.path.join(folder, "conexao.txt")
    with open(connection, "w") as out:
        out.write(f"SERVER NAME=sqlite:{plant}\r\nUSER NAME=supervisor\r\nPASSWORD={password}\r\n"
                  f"DEFAULT COMPANY=1\r\n")
    return connection


# LeakSanitizer's own tracer at times dies while it stops the exiting host's threads ("Tracer caught
# signal 11", then "LeakSanitizer has encountered a fatal error"): that says nothing of the host or the
# library, so the run is made again; a leak it finds ("detected memory leaks") fails at once.
SANITIZER_FAILURE = "LeakSanitizer has encountered a fatal error"
ATTEMPTS = 5


def run_host(host, library, connection, folder, display):
    """One run of the host: None when it passed, else what failed and whether the sanitizer itself did."""
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", R13_CONFIG=os.path.join(folder, "r13.conf"))
    env.pop("WAYLAND_DISPLAY", None)
    errors_path = os.path.join(folder, "host-errors.txt")
    host_process = None
    try:
        with open(errors_path, "w") as errors:
            host_process = subprocess.Popen([host, library, connection], env=env, stdout=subprocess.PIPE,
                                            stderr=errors, text=True)
        first_line = host_process.stdout.readline().strip()
        if first_line != "janela aberta":
            raise AssertionError(f"the host did not open the window (exit {host_process.wait()})")

        wait_for(lambda: len(visible_windows(env)) == 1, 60, "the report window is not on the screen")
        window = visible_windows(env)[0]
        print(f"report window {window} shown on {display}; the host runs only its GLib main loop")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True, timeout=30)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+s"], env=env, check=True, timeout=30)
        wait_for(lambda: not visible_windows(env), 30, "Alt+S did not close the report window")
        print("Alt+S closed the report window")
        if host_process.poll() is not None:
            raise AssertionError(f"the host ended by itself (exit {host_process.returncode})")

        host_process.send_signal(signal.SIGTERM)
        code = host_process.wait(timeout=60)
        if code != 0:
            raise AssertionError(f"the host ended with exit code {code} after LibExit")
        print("the host's loop ended; LibExit and the unload succeeded")
        return None
    except AssertionError as failure:
        return failure
    finally:
        if host_process:
            stop(host_process)
        with open(errors_path) as errors:
            sys.stdout.write(errors.read())


def main():
    host, library, tool = sys.argv[1:4]
    missing = [t for t in ("Xvfb", "xdotool") if not shutil.which(t)]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} missing; scripts/install-deps.sh installs xvfb and xdotool")
        return SKIPPED

    with tempfile.TemporaryDirectory() as folder:
        connection = make_plant(tool, folder)
        server, display = start_xvfb()
        try:
            for attempt in range(1, ATTEMPTS + 1):
                failure = run_host(host, library, connection, folder, display)
                if failure is None:
                    return 0
                with open(os.path.join(folder, "host-errors.txt")) as errors:
                    sanitizer_failed = SANITIZER_FAILURE in errors.read()
                if not sanitizer_failed or attempt == ATTEMPTS:
                    print(f"FAIL: {failure}")
                    return 1
                print(f"the leak checker itself failed (attempt {attempt} of {ATTEMPTS}); the host runs again")
        finally:
            stop(server)
    return 0


if __name__ == "__main__":
    sys.exit(main())
