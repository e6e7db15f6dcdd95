#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later
"""A save killed at each of its system calls in turn, and failed at each of them with the
errors that call can really return, in a table of situations; usage: save_faults.py BMPCONV

The save is `bmpconv copy`, the editor's own save, run under strace. A first run records its
system calls (strace -y); the save's own begin where it ignores SIGXFSZ. Then, for every one of
them, a run is killed on entering it (inject=CALL:signal=KILL:when=N) and runs are failed there
with each error of ERRORS (inject=CALL:error=E:when=N); every run's trace is read back to see
that the call hit is the one meant. After each run the files are checked against the promise:

  * the target holds the complete old bytes or the complete new bytes, or the old bytes stand
    complete in a `.kvarnet-old-` copy beside it; every such copy holds them complete;
  * success is reported only with the new bytes in place and the file's identity kept (mode,
    owner, links, and the inode where the file is written in place); a failed fsync of the
    file that takes the new content fails the save;
  * a run that ends by itself leaves no `.kvarnet-save-` file, and one that is killed leaves one
    only beside a target that still holds the old bytes;
  * the run ends with success, a reported error or the kill, within its time.

A folder the saver cannot write takes no copy, so there the weaker promise of the README is
checked: the file stays the same file, is reported saved only holding the new bytes, and
nothing is left beside it. The first run of each situation also shows the order that keeps a
save through a power cut: the copy synced and its name and the folder synced before the first
write to the target; the new file synced before it takes the target's name, and the folder
synced after that and before the save returns.

Rows that need root (another user, a loop-mounted ext2 image) are skipped with their reason
where they cannot run; the whole test is skipped without strace.
"""

import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "support"))
from script_outcome import fail, need, skip  # noqa: E402

# The errors each fallible call is failed with: those the kernel gives for it on a local file
# system, a full disk or quota, a failing disk and an interrupted call among them. Calls not
# listed (memory, signals, limits) are only killed at.
ERRORS = {
    "openat": ["EACCES", "ENOSPC", "EDQUOT", "EIO", "EMFILE"],
    **dict.fromkeys(["write", "pwrite64"], ["ENOSPC", "EDQUOT", "EIO", "EFBIG", "EINTR"]),
    "fsync": ["EIO", "ENOSPC", "EINVAL"],
    "fallocate": ["ENOSPC", "EOPNOTSUPP", "EFBIG", "EIO", "EINTR"],
    "copy_file_range": ["EXDEV", "EOPNOTSUPP", "EINVAL", "ENOSPC", "EIO", "EINTR"],
    "pread64": ["EIO", "EINTR"],
    "linkat": ["EEXIST", "EPERM", "ENOENT", "ENOSPC", "EIO"],
    "renameat2": ["EEXIST", "EINVAL", "EBUSY", "EPERM", "ENOSPC", "EIO"],
    "renameat": ["EBUSY", "EPERM", "ENOSPC", "EIO"],
    "unlinkat": ["EIO", "EPERM", "EBUSY"],
    **dict.fromkeys(["fchown", "fchmod", "fremovexattr"], ["EPERM", "EIO"]),
    **dict.fromkeys(["flistxattr", "listxattr"], ["EOPNOTSUPP", "EIO"]),
    "getxattr": ["ENODATA", "EIO"],
    "fsetxattr": ["EOPNOTSUPP", "EPERM", "ENOSPC", "EIO"],
    "ftruncate": ["EIO", "EPERM", "EFBIG", "EINTR"],
    **dict.fromkeys(["newfstatat", "readlink", "access"], ["EIO", "EACCES"]),
    "close": ["EIO", "EINTR"],
    "ioctl": ["ENOTTY", "EINVAL"],
    "getrandom": ["EINTR", "ENOSYS"],
}
# An unnamed file (O_TMPFILE) is refused by a file system without them, and by a kernel
# without them as a folder that cannot be opened for writing.
UNNAMED_ERRORS = ["EOPNOTSUPP", "EISDIR"]

# LeakSanitizer stops the program with ptrace at its end, which a program traced cannot.
ENVIRONMENT = dict(os.environ)
if "ASAN_OPTIONS" in ENVIRONMENT:
    ENVIRONMENT["ASAN_OPTIONS"] += ":detect_leaks=0"

OLD = bytes((i * 13 + i // 251) & 0xFF for i in range(7000))
SECONDS = 30
COPY, SAVE = ".kvarnet-old-", ".kvarnet-save-"


@dataclass
class Situation:
    name: str
    link: bool = False  # the target has a second name
    new: bool = False  # no file at the target yet
    locked: bool = False  # the saver cannot write the folder
    unnamed: bool = True  # O_TMPFILE works (else its open is failed with EOPNOTSUPP)
    ext2: bool = False  # on an ext2 image: no fallocate

    @property
    def in_place(self):
        return self.link or self.locked


SITUATIONS = [
    Situation("plain file"),
    Situation("second hard link", link=True),
    Situation("new file", new=True),
    Situation("folder the saver cannot write", locked=True),
    Situation("no O_TMPFILE, plain file", unnamed=False),
    Situation("no O_TMPFILE, second hard link", link=True, unnamed=False),
    Situation("ext2, second hard link", link=True, ext2=True),
]


def bmp(width, height):
    """A 24-bit picture whose pixels differ, so that a byte out of place shows."""
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height):
        row = bytearray((x * 5 + y * 3 + c) & 0xFF for x in range(width) for c in range(3))
        pixels += row + bytes(stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return header + info + bytes(pixels)


LINE = re.compile(r"^(?:\d+\s+)?([a-z_0-9]+)\((.*)$")


def calls(trace):
    """The system calls of a trace, in order: (name, arguments and result)."""
    found = []
    for line in trace.splitlines():
        match = LINE.match(line)
        if match:
            found.append((match.group(1), match.group(2)))
    return found


def read(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


class Bench:
    def __init__(self, bmpconv, base):
        self.bmpconv = bmpconv
        self.base = base
        self.source = os.path.join(base, "in.bmp")
        with open(self.source, "wb") as file:
            file.write(bmp(90, 70))
        os.chmod(self.source, 0o644)
        made = os.path.join(base, "made.bmp")
        subprocess.run([bmpconv, "copy", self.source, made], check=True)
        self.new = read(made)
        os.remove(made)
        self.counter = 0
        self.lock = threading.Lock()
        self.root = os.geteuid() == 0

    def prepare(self, situation, home):
        """A fresh folder in `home` holding the situation's target; its path and the target's."""
        with self.lock:
            self.counter += 1
            number = self.counter
        folder = os.path.join(home, f"run{number}")
        os.mkdir(folder)
        target = os.path.join(folder, "picture.bmp")
        if not situation.new:
            with open(target, "wb") as file:
                file.write(OLD)
            os.chmod(target, 0o666 if situation.locked else 0o640)
        if situation.link:
            os.link(target, os.path.join(folder, "second.bmp"))
        os.chmod(folder, 0o755 if situation.locked else 0o700)
        if situation.locked and not self.root:
            os.chmod(folder, 0o555)
        return folder, target

    def strace(self, situation, injections, trace):
        command = ["strace", "-f", "-qq", "-y", "-o", trace]
        for injection in injections:
            command += ["-e", "inject=" + injection]
        if situation.locked and self.root:
            command += ["-u", "nobody"]
        return command

    def run(self, situation, home, injections):
        """Runs one save; its folder, target, outcome, message and trace."""
        folder, target = self.prepare(situation, home)
        before = os.stat(target) if not situation.new else None
        trace = folder + ".trace"
        command = self.strace(situation, injections, trace) + [
            self.bmpconv, "copy", self.source, target]
        try:
            done = subprocess.run(command, capture_output=True, timeout=SECONDS, env=ENVIRONMENT)
            message = done.stderr.decode(errors="replace").strip()
            if not os.path.exists(trace):
                fail(f"strace did not run ({' '.join(command)}): {message}")
            with open(trace, "rb") as file:
                outcome = "killed" if b"killed by SIGKILL" in file.read() else done.returncode
        except subprocess.TimeoutExpired:
            outcome, message = "hung", ""
        with open(trace, encoding="utf-8", errors="replace") as file:
            text = file.read()
        os.remove(trace)
        return folder, target, before, outcome, message, text


def remove(folder):
    """Removes a run's folder, also one the test made read-only."""
    os.chmod(folder, 0o755)
    shutil.rmtree(folder, ignore_errors=True)


def window(trace):
    """The save's calls: from where it ignores SIGXFSZ to the program's end; with each call its
    number among the calls of that name since the program started."""
    seen = {}
    numbered = []
    for name, rest in calls(trace):
        seen[name] = seen.get(name, 0) + 1
        numbered.append((name, rest, seen[name]))
    start = next((i for i, (name, rest, _) in enumerate(numbered)
                  if name == "rt_sigaction" and rest.startswith("SIGXFSZ")), None)
    if start is None:
        fail("no save in the trace (it never ignores SIGXFSZ)")
    end = next((i for i in range(start, len(numbered)) if numbered[i][0] == "exit_group"),
               len(numbered))
    return numbered[start:end]


def unnamed_open(window_calls):
    """The number of the first openat that asks for an unnamed file."""
    for name, rest, number in window_calls:
        if name == "openat" and "O_TMPFILE" in rest:
            return number
    return None


def check(situation, bench, folder, target, before, outcome, message, hit):
    """What the run broke of the promise, as a list of texts."""
    problems = []
    content = read(target)
    names = sorted(os.listdir(folder))
    copies = [n for n in names if n.startswith(COPY)]
    saves = [n for n in names if n.startswith(SAVE)]
    others = [n for n in names if n not in ("picture.bmp", "second.bmp") and n not in copies
              and n not in saves]
    if others:
        problems.append(f"unexpected files {others}")
    for name in copies:
        if read(os.path.join(folder, name)) != OLD:
            problems.append(f"{name} does not hold the complete old bytes")
    if outcome not in (0, 1, "killed"):
        problems.append(f"ended with {outcome} ({message!r})")
        return problems
    if outcome == 1 and not (message == "Stream write error" or
                             message.startswith('Cannot create file "' + target + '". ') or
                             message.startswith('Cannot delete file "')):
        problems.append(f"unexpected message {message!r}")
    if content is not None:
        info = os.stat(target)
        if situation.new:
            if info.st_mode & 0o7777 != 0o644:
                problems.append(f"new file's mode {oct(info.st_mode)}")
        else:
            for field in ("st_mode", "st_uid", "st_gid", "st_nlink"):
                if getattr(info, field) != getattr(before, field):
                    problems.append(f"{field} {getattr(before, field)} -> {getattr(info, field)}")
            if situation.in_place and info.st_ino != before.st_ino:
                problems.append("the file written in place is another file")
        if situation.link and read(os.path.join(folder, "second.bmp")) != content:
            problems.append("the second name holds other bytes")
    old = None if situation.new else OLD
    if outcome == 0:
        if content != bench.new:
            problems.append("success reported without the new bytes in place")
        if copies or saves:
            problems.append(f"success leaves {copies + saves}")
    if situation.locked:
        return problems
    if content not in (old, bench.new) and not copies:
        problems.append("the old bytes are lost: the target holds neither, and no copy")
    if outcome != "killed" and saves:
        problems.append(f"left {saves}")
    if outcome == "killed" and saves and content != old:
        problems.append(f"{saves} left beside a target that no longer holds the old bytes")
    if hit and hit[0] == "fsync" and outcome == 0 and takes_new_content(situation, target, hit[1]):
        problems.append("a failed fsync of the new content reported as success")
    return problems


def fd_path(rest):
    match = re.match(r"\d+<([^>]*)>", rest)
    return match.group(1) if match else ""


def takes_new_content(situation, target, rest):
    """Whether an fsync with these arguments syncs the file that takes the new content."""
    path = fd_path(rest)
    if situation.in_place:
        return path == target
    return not os.path.isdir(path.split(" (deleted)")[0]) and os.path.basename(path) != ""


def destination(rest):
    """The last quoted name among a call's arguments."""
    names = re.findall(r'"([^"]*)"', rest)
    return names[-1] if names else ""


def order_problems(situation, target, save):
    """What the clean run's trace breaks of the order that keeps a save through a power cut."""
    folder = os.path.dirname(target)
    problems = []

    def syncs_folder(i):
        return save[i][0] == "fsync" and fd_path(save[i][1]) == folder

    def syncs_file(i):
        return save[i][0] in ("fsync", "fdatasync") and not syncs_folder(i)

    naming = ("linkat", "renameat2", "renameat", "rename")
    if situation.in_place:
        writes = [i for i, (name, rest, _) in enumerate(save)
                  if name in ("write", "pwrite64") and fd_path(rest) == target]
        named = [i for i, (name, rest, _) in enumerate(save)
                 if name in naming and os.path.basename(destination(rest)).startswith(COPY)]
        if not writes:
            return ["the target is never written"]
        if not named:
            return ["no copy of the old content is named"]
        first, name = writes[0], named[0]
        if name > first:
            problems.append("the copy is named after the target's first write")
        if not any(syncs_file(i) and fd_path(save[i][1]) != target for i in range(name)):
            problems.append("the copy is not synced before it is named")
        if not any(syncs_folder(i) for i in range(name, first)):
            problems.append("the folder is not synced between naming the copy and the first write")
    else:
        placed = [i for i, (name, rest, _) in enumerate(save)
                  if name in naming and os.path.basename(destination(rest)) == "picture.bmp"]
        if not placed:
            return ["the new file never takes the target's name"]
        last = placed[-1]
        if not any(syncs_file(i) for i in range(last)):
            problems.append("the new file is not synced before it takes the target's name")
        if not any(syncs_folder(i) for i in range(last, len(save))):
            problems.append("the folder is not synced after the new file takes the target's name")
    return problems


def fallible(name, rest):
    """Whether a call is one the save makes on a file: not the program's own output, nor the
    pipes through which a sanitizer probes memory."""
    if name in ("write", "close") and re.match(r"[012]<", rest):
        return False
    if re.match(r"\d+<(pipe|socket|anon_inode):", rest):
        return False
    return name in ERRORS


def ext2_home(base):
    """A loop-mounted ext2 image in `base`; its folder, or None with the reason."""
    if not shutil.which("mkfs.ext2"):
        return None, "mkfs.ext2 (e2fsprogs) is not installed"
    if os.geteuid() != 0:
        return None, "mounting an image needs root"
    image, home = os.path.join(base, "ext2.img"), os.path.join(base, "ext2")
    os.mkdir(home)
    made = subprocess.run(f"truncate -s 8M '{image}' && mkfs.ext2 -q -F '{image}' && "
                          f"mount -o loop '{image}' '{home}'", shell=True, capture_output=True)
    if made.returncode != 0:
        return None, "no loop device can be mounted here: " + made.stderr.decode().strip()
    return home, None


def situation_home(situation, base):
    if situation.ext2:
        return ext2_home(base)
    home = os.path.join(base, f"row{SITUATIONS.index(situation)}")
    os.mkdir(home)
    os.chmod(home, 0o755)
    return home, None


def run_situation(situation, bench, base, pool):
    home, reason = situation_home(situation, base)
    if home is None:
        return f"SKIP {situation.name}: {reason}", [], 0, 0
    forced = []
    first = bench.run(situation, home, [])
    save = window(first[5])
    if not situation.unnamed:
        number = unnamed_open(save)
        if number is None:
            return f"SKIP {situation.name}: the save makes no unnamed file here", [], 0, 0
        forced = [f"openat:error=EOPNOTSUPP:when={number}"]
        first = bench.run(situation, home, forced)
        save = window(first[5])
    problems = [f"clean run: {p}" for p in check(situation, bench, *first[:5], None)]
    if first[3] != 0:
        problems.append(f"the clean run failed: {first[4]}")
    if not situation.locked:
        problems += [f"order: {p}" for p in order_problems(situation, first[1], save)]

    forced_number = int(forced[0].split("when=")[1]) if forced else None
    plans = []
    for index, (name, rest, number) in enumerate(save):
        kill_at = (name, number)
        if forced and name == "openat" and number > forced_number:
            # strace holds one injection per call name: the kill goes to the call before,
            # which leaves the same files where that call changes none.
            previous = save[index - 1]
            kill_at = (previous[0], previous[2])
        plans.append(("kill", kill_at, f"{kill_at[0]}:signal=KILL:when={kill_at[1]}"))
        if not fallible(name, rest):
            continue
        errors = ERRORS[name] + (UNNAMED_ERRORS if "O_TMPFILE" in rest else [])
        for error in errors:
            if forced and name == "openat":
                if number == forced_number:
                    continue
                # Both the forced failure and this one, by one injection with a step.
                low, high = sorted((number, forced_number))
                injection = f"openat:error={error}:when={low}..{high}+{high - low}"
                plans.append(("fail", (name, number), injection, True))
                continue
            plans.append(("fail", (name, number), f"{name}:error={error}:when={number}", False))
    seen = set()
    unique = []
    for plan in plans:
        if plan[2] not in seen:
            seen.add(plan[2])
            unique.append(plan)

    def one(plan):
        kind, (name, number), injection = plan[0], plan[1], plan[2]
        replaces_forced = len(plan) > 3 and plan[3]
        injections = ([] if replaces_forced else forced) + [injection]
        folder, target, before, outcome, message, text = bench.run(situation, home, injections)
        hit = next(((n, r) for n, r, k in window(text) if n == name and k == number), None)
        found = []
        if kind == "kill" and outcome != "killed":
            found.append(f"not killed ({outcome}, {message!r})")
        if kind == "fail" and (hit is None or "(INJECTED)" not in hit[1]):
            found.append("the call was not failed")
        if (kind == "fail" and name in ("write", "pwrite64") and outcome == 1 and
                re.search(r"error=(ENOSPC|EDQUOT|EFBIG)", injection) and message != "Stream write error"):
            found.append(f"a full disk or size limit reported as {message!r}")
        found += check(situation, bench, folder, target, before, outcome, message,
                       hit if kind == "fail" and "error=EIO" in injection else None)
        if (kind == "fail" and hit and hit[0] == "fsync" and "error=EIO" in injection and
                situation.in_place and not situation.locked and
                fd_path(hit[1]) == os.path.dirname(target) and
                before_first_write(text, target, number) and outcome != 1):
            found.append("the folder's sync before the first overwrite failed, and the save went on")
        remove(folder)
        return [f"{kind} at {name} #{number} ({injection}): {p}" for p in found]

    for found in pool.map(one, unique):
        problems += found
    kills = sum(1 for p in unique if p[0] == "kill")
    fails = len(unique) - kills
    remove(first[0])
    if situation.ext2:
        subprocess.run(["umount", home], check=False)
    return (f"{situation.name}: {len(save)} calls, {kills} kill points, {fails} failures",
            problems, kills, fails)


def before_first_write(trace, target, fsync_number):
    """Whether the folder fsync numbered `fsync_number` comes before the target's first write."""
    for name, rest, number in window(trace):
        if name == "fsync" and number == fsync_number:
            return True
        if name in ("write", "pwrite64") and fd_path(rest) == target:
            return False
    return False


def appearing(bench, base):
    """A file that appears at the target after the save first looked for it (its look is failed
    with ENOENT) is handled as an existing file: it keeps its identity and its second name."""
    situation = Situation("second hard link", link=True)
    home = os.path.join(base, "appearing")
    os.mkdir(home)
    os.chmod(home, 0o755)
    save = window(bench.run(situation, home, [])[5])
    look = next((number for name, rest, number in save if name == "newfstatat" and
                 re.search(r'picture\.bmp", .*, 0\) = 0', rest)), None)
    if look is None:
        return ["the save never looks at the target"]
    folder, target, before, outcome, message, _ = bench.run(
        situation, home, [f"newfstatat:error=ENOENT:when={look}"])
    problems = check(situation, bench, folder, target, before, outcome, message, None)
    if outcome != 0:
        problems.append(f"failed: {message!r}")
    return problems


def main():
    if len(sys.argv) != 2:
        fail("usage: save_faults.py BMPCONV")
    need("strace")
    started = time.monotonic()
    base = tempfile.mkdtemp(prefix="kvarnet-save-faults-")
    os.chmod(base, 0o755)
    os.umask(0o022)
    bench = Bench(os.path.realpath(sys.argv[1]), base)
    all_problems = []
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for situation in SITUATIONS:
                summary, problems, _, _ = run_situation(situation, bench, base, pool)
                print(summary, flush=True)
                for problem in problems[:20]:
                    print("  " + problem)
                if len(problems) > 20:
                    print(f"  … and {len(problems) - 20} more")
                all_problems += [f"{situation.name}: {p}" for p in problems]
        problems = appearing(bench, base)
        print("a file appearing after the first look: 1 run")
        for problem in problems:
            print("  " + problem)
        all_problems += [f"appearing file: {p}" for p in problems]
    finally:
        subprocess.run(["umount", os.path.join(base, "ext2")], capture_output=True, check=False)
        shutil.rmtree(base, ignore_errors=True)
    print(f"{time.monotonic() - started:.0f} s")
    if all_problems:
        fail(f"{len(all_problems)} runs broke the promise")


if __name__ == "__main__":
    main()
