#!/usr/bin/env python3
"""The 32-bit Windows boundary, run under 32-bit Wine.

Builds the export layer for i686-w64-mingw32 twice (tests/boundary/win32): as shipped, and once with
the exports left in the compiler's own convention (R13_WITHOUT_HOST_CONVENTIONS). Under a private
Xvfb and 32-bit Wine (Debian's wine32; the prefix kept in WORK_DIR, Wine's messages off):
  - boundary_caller.exe loads r13.dll from a folder whose name has spaces and accents, reads the
    folder the DLL gives for its own module file, and calls the five exports with the host's
    conventions: every argument must arrive;
  - the same caller against the DLL without the host's conventions must fail;
  - modal_host.exe, with real windows of its own, calls both report exports modally: its main window
    is disabled while the report runs and enabled afterwards, also when the report ends with an error,
    and a window it had disabled itself stays disabled.
Nothing is left running: the prefix's wineserver is stopped at the end.

Usage: check_win32_wine.py SOURCE_DIR WORK_DIR. Exit 0 passed, 1 failed, 77 Wine, Xvfb or the cross
toolchain missing.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_glib_host import SKIPPED, start_xvfb, stop  # noqa: E402

TRIPLET = "i686-w64-mingw32"
FOLDER = "Relatórios da planta"
CALLER_PASSED = "r13.dll: as cinco funções receberam os argumentos nas convenções do hospedeiro"
MODAL_PASSED = "r13.dll: as janelas do hospedeiro ficaram desabilitadas durante o relatório modal e voltaram"


def tool(name):
    """A Wine program: on the path (the wine package), or where wine32 alone puts it."""
    return shutil.which(name) or next((p for p in (f"/usr/lib/wine/{name}",) if os.access(p, os.X_OK)), None)


def build(source, work, variant, options):
    folder = os.path.join(work, variant)
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    subprocess.run(["cmake", "-S", os.path.join(source, "tests", "boundary", "win32"), "-B", folder, *generator,
                    f"-DCMAKE_TOOLCHAIN_FILE={os.path.join(source, 'cmake', 'i686-w64-mingw32.cmake')}",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", *options], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder], check=True, stdout=subprocess.DEVNULL)
    return folder


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(wine, env, program, argument):
    """Exit code and output of one program; a program that does not end counts as failed."""
    try:
        result = subprocess.run([wine, program, argument], env=env, capture_output=True, timeout=90)
        code, output = result.returncode, result.stdout + result.stderr
    except subprocess.TimeoutExpired as timeout:
        code, output = "(did not end in 90 s)", (timeout.stdout or b"") + (timeout.stderr or b"")
    output = output.decode("utf-8", "replace")
    sys.stdout.write("".join(f"  | {line}\n" for line in output.splitlines()))
    return code, output


def main():
    source, work = sys.argv[1], sys.argv[2]
    wine, wineserver = tool("wine"), tool("wineserver")
    missing = [name for name, found in (("wine (wine32)", wine), ("wineserver", wineserver),
                                        ("Xvfb", shutil.which("Xvfb")),
                                        (f"{TRIPLET}-gcc-posix", shutil.which(f"{TRIPLET}-gcc-posix"))) if not found]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} missing; the i386 root (scripts/i386-root.sh) has them")
        return SKIPPED

    shipped = build(source, work, "host-conventions", [])
    wrong = build(source, work, "without-conventions", ["-DR13_WITHOUT_HOST_CONVENTIONS=ON"])
    plant_folder = os.path.join(work, FOLDER)
    os.makedirs(plant_folder, exist_ok=True)
    shutil.copy(os.path.join(shipped, "r13.dll"), plant_folder)

    server, display = start_xvfb()
    env = dict(os.environ, WINEPREFIX=os.path.join(work, "wine-prefix"), WINEDEBUG="-all", DISPLAY=display,
               # No .NET or HTML engine to install into the prefix, and no debugger window for a program
               # that crashes (the one without the host's conventions must): it just ends.
               WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d")
    env.pop("WAYLAND_DISPLAY", None)
    failures = []
    try:
        dll = windows_path(os.path.join(plant_folder, "r13.dll"))
        print(f"== boundary_caller.exe {dll}")
        code, output = run(wine, env, os.path.join(shipped, "boundary_caller.exe"), dll)
        if code != 0 or CALLER_PASSED not in output:
            failures.append(f"boundary_caller.exe against the shipped r13.dll: exit {code}")

        print("== boundary_caller.exe against a DLL built without the host's conventions")
        code, output = run(wine, env, os.path.join(shipped, "boundary_caller.exe"),
                           windows_path(os.path.join(wrong, "r13.dll")))
        if code == 0 or CALLER_PASSED in output:
            failures.append("boundary_caller.exe passed against the DLL without the host's conventions")
        else:
            print(f"  failed there, as it must (exit {code})")

        print(f"== modal_host.exe {dll}")
        code, output = run(wine, env, os.path.join(shipped, "modal_host.exe"), dll)
        if code != 0 or MODAL_PASSED not in output:
            failures.append(f"modal_host.exe: exit {code}")
    finally:
        subprocess.run([wineserver, "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([wineserver, "-w"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stop(server)
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
