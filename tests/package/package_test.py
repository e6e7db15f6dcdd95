#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the Debian package, one per command:

  build OUT BUILD_DIR VERSION     builds the package into OUT with CPack and checks its fields
  lintian OUT HARDENED            lintian finds no error and no warning but the accepted ones,
                                  and with HARDENED ON no missing hardening either
  symbols OUT                     the program is stripped, without RUNPATH or .comment, and
                                  its debug symbols are in the debug package beside it
  contents OUT BUILD_DIR          the package holds exactly what `cmake --install` installs
  metadata OUT APP_ID VERSION     the unpacked desktop entry and AppStream metadata pass their
                                  validators and agree with each other and the version
  starts OUT SMOKE_TEST           the program unpacked from the package starts under Xvfb

Every check but build reads the package that build left in OUT (and its debug package,
kvarnet-dbgsym_*.ddeb), and unpacks it with dpkg -x into a scratch folder of its own: nothing
is installed on the machine. Exits 77 (skipped) where a Debian tool is missing.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The outcomes shared by the test scripts, from tests/support.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "support"))
from script_outcome import fail, need, skip  # noqa: E402

# Lintian warnings the package keeps, each for its reason.
ACCEPTED_WARNINGS = {
}


def run(*command, check=True):
    result = subprocess.run(command, capture_output=True, text=True)
    if check and result.returncode != 0:
        fail(f"{' '.join(command)} ended with {result.returncode}:\n"
             f"{result.stdout}{result.stderr}")
    return result


def package(out, pattern="kvarnet_*.deb"):
    found = glob.glob(os.path.join(out, pattern))
    if len(found) != 1:
        fail(f"expected one package in {out}, found {found}")
    return found[0]


def unpack(deb):
    root = tempfile.mkdtemp(prefix="kvarnet-package-")
    run("dpkg", "-x", deb, root)
    return root


def files_under(root):
    """Every file and symbolic link under root, as paths relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def check_build(out, build_dir, version):
    need("cpack", "dpkg-deb", "dpkg-shlibdeps")
    shutil.rmtree(out, ignore_errors=True)
    run("cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out)
    deb = package(out)
    arch = run("dpkg", "--print-architecture").stdout.strip()
    if os.path.basename(deb) != f"kvarnet_{version}_{arch}.deb":
        fail(f"package file name {os.path.basename(deb)}")
    fields = {name: run("dpkg-deb", "-f", deb, name).stdout.strip()
              for name in ("Package", "Version", "Depends", "Section", "Description")}
    print(fields)
    if fields["Version"] != version:
        fail(f"package version {fields['Version']}, project version {version}")
    # The libraries come from dpkg-shlibdeps with their lowest versions.
    depends = [entry.strip() for entry in fields["Depends"].split(",")]
    for library in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                    "libzstd1"):
        if not any(re.fullmatch(rf"{re.escape(library)} \(>= [^)]+\)", entry)
                   for entry in depends):
            fail(f"Depends lacks a versioned {library}: {fields['Depends']}")
    # The fonts the layout is measured in are named by hand. The X11 platform plugin comes with
    # libqt6gui6; qt6-qpa-plugins holds only plugins the program never loads.
    if "fonts-liberation | fonts-liberation2" not in depends:
        fail(f"Depends lacks the Liberation fonts: {fields['Depends']}")
    if any(entry.startswith("qt6-qpa-plugins") for entry in depends):
        fail("Depends names qt6-qpa-plugins, which holds no plugin the program loads")


def check_lintian(out, hardened):
    need("lintian")
    deb = package(out)
    # Every tag down to the pedantic ones is shown; errors, warnings and, in a build with
    # Debian's flags, any missing hardening fail.
    result = run("lintian", "-I", "-E", "--pedantic", "--tag-display-limit", "0", deb,
                 check=False)
    print(result.stdout, end="")
    problems = []
    for line in result.stdout.splitlines():
        match = re.match(r"([A-Z]): kvarnet[^:]*: (\S+)", line)
        if not match:
            continue
        kind, tag = match.groups()
        if (kind == "E" or (kind == "W" and tag not in ACCEPTED_WARNINGS)
                or (hardened == "ON" and tag.startswith("hardening-no-"))):
            problems.append(line)
    if problems or result.returncode not in (0, 1) or "E:" in result.stderr:
        fail("lintian:\n" + "\n".join(problems) + "\n" + result.stderr)


def sections(path):
    listing = run("readelf", "-S", "-W", path).stdout
    return set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", listing, re.MULTILINE))


def build_id(path):
    match = re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "-n", path).stdout)
    if not match:
        fail(f"{path} has no build ID")
    return match.group(1)


def check_symbols(out):
    need("dpkg", "readelf")
    root = unpack(package(out))
    debug_root = unpack(package(out, "kvarnet-dbgsym_*.ddeb"))
    try:
        program = os.path.join(root, "usr/bin/kvarnet")
        found = sections(program)
        for unwanted in (".comment", ".symtab", ".debug_info"):
            if unwanted in found:
                fail(f"the packaged program keeps its {unwanted} section")
        if ".gnu_debuglink" not in found:
            fail("the packaged program does not name its debug symbols file")
        dynamic = run("readelf", "-d", program).stdout
        if "(RUNPATH)" in dynamic or "(RPATH)" in dynamic:
            fail(f"the packaged program has a library search path:\n{dynamic}")
        # The debugger finds the symbols by the program's build ID.
        identity = build_id(program)
        symbols = os.path.join(debug_root, "usr/lib/debug/.build-id", identity[:2],
                               identity[2:] + ".debug")
        if not os.path.isfile(symbols):
            fail(f"the debug package lacks {os.path.relpath(symbols, debug_root)}: "
                 f"{sorted(files_under(debug_root))}")
        if build_id(symbols) != identity or ".debug_info" not in sections(symbols):
            fail("the debug package's file holds no debug symbols of the packaged program")
        print(f"build ID {identity}: the program stripped, its symbols in the debug package")
    finally:
        shutil.rmtree(root)
        shutil.rmtree(debug_root)


def check_contents(out, build_dir):
    need("dpkg")
    deb = package(out)
    prefix = tempfile.mkdtemp(prefix="kvarnet-install-")
    root = unpack(deb)
    try:
        run("cmake", "--install", build_dir, "--prefix", os.path.join(prefix, "usr"))
        installed, packed = files_under(prefix), files_under(root)
        if not installed:
            fail("cmake --install installed nothing")
        if installed - packed:
            fail(f"installed but not in the package: {sorted(installed - packed)}")
        if packed - installed:
            fail(f"in the package but not installed: {sorted(packed - installed)}")
        print(f"{len(packed)} files, the same in the package and the installation")
    finally:
        shutil.rmtree(prefix)
        shutil.rmtree(root)


def check_metadata(out, app_id, version):
    need("dpkg", "appstreamcli", "desktop-file-validate")
    root = unpack(package(out))
    try:
        desktop = os.path.join(root, "usr/share/applications", f"{app_id}.desktop")
        metainfo = os.path.join(root, "usr/share/metainfo", f"{app_id}.metainfo.xml")
        for path in (desktop, metainfo):
            if not os.path.isfile(path):
                fail(f"the package lacks {os.path.relpath(path, root)}")
        # desktop-file-validate exits 0 on warnings, so any output counts as a finding.
        result = run("desktop-file-validate", desktop, check=False)
        if result.returncode != 0 or result.stdout.strip() or result.stderr.strip():
            fail(f"desktop-file-validate:\n{result.stdout}{result.stderr}")
        # The whole tree, so that the metadata's launchable is looked for among the packaged
        # desktop entries. Errors and warnings fail; pedantic hints are not shown.
        result = run("appstreamcli", "validate-tree", "--no-net", "--no-color", root,
                     check=False)
        print(result.stdout, end="")
        if result.returncode != 0 or re.search(r"^[EW]: ", result.stdout, re.MULTILINE):
            fail(f"appstreamcli validate:\n{result.stdout}{result.stderr}")
        with open(metainfo, encoding="utf-8") as text:
            xml = text.read()
        for needed in (f"<id>{app_id}</id>",
                       "<project_license>GPL-3.0-or-later</project_license>",
                       f'<launchable type="desktop-id">{app_id}.desktop</launchable>',
                       f'<release version="{version}"'):
            if needed not in xml:
                fail(f"the metadata lacks {needed}")
        with open(desktop, encoding="utf-8") as text:
            entry = text.read().splitlines()
        # The entry starts the packaged program and names an icon the package holds.
        if "Exec=kvarnet" not in entry or not os.access(
                os.path.join(root, "usr/bin/kvarnet"), os.X_OK):
            fail("the desktop entry does not start the packaged usr/bin/kvarnet")
        if "Icon=kvarnet" not in entry or not os.path.isfile(
                os.path.join(root, "usr/share/icons/hicolor/scalable/apps/kvarnet.svg")):
            fail("the desktop entry does not name the packaged icon")
    finally:
        shutil.rmtree(root)


def check_starts(out, smoke_test):
    need("dpkg")
    root = unpack(package(out))
    try:
        program = os.path.join(root, "usr/bin/kvarnet")
        if not os.access(program, os.X_OK):
            fail("the package holds no program usr/bin/kvarnet")
        result = subprocess.run([sys.executable, smoke_test, program])
        sys.exit(result.returncode)
    finally:
        shutil.rmtree(root)


def main():
    checks = {"build": (check_build, 3), "lintian": (check_lintian, 2),
              "symbols": (check_symbols, 1), "contents": (check_contents, 2),
              "metadata": (check_metadata, 3),
              "starts": (check_starts, 2)}
    if len(sys.argv) < 2 or sys.argv[1] not in checks:
        fail(f"usage: package_test.py {'|'.join(checks)} ...")
    check, count = checks[sys.argv[1]]
    if len(sys.argv) - 2 != count:
        fail(f"{sys.argv[1]} takes {count} arguments")
    check(*sys.argv[2:])
    print("PASS")


if __name__ == "__main__":
    main()
