#!/usr/bin/python3
"""Times the database commands against their references in pairs run one after the other (the
order alternating from pair to pair) and prints each goal as the ratio of the medians, so a busy
machine slows both sides of a ratio alike. Called by database.sh, which makes the databases.

usage: database_ratios.py BUILD WORK [PAIRS_SCALE]
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

build, work = sys.argv[1], sys.argv[2]
scale = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
kvcd = os.path.join(build, "tools/kvcd/kvcd")
search_once = os.path.join(build, "bench/bench_search_once")
db1m, db100k = os.path.join(work, "db1000000"), os.path.join(work, "db100000")
source100k = os.path.join(work, "src100000", "KVCDPlay.dbd")
scratch = os.path.join(work, "scratch")
DEVNULL = subprocess.DEVNULL


def run(argv, stdout=DEVNULL):
    """Runs argv; returns (seconds, peak RSS in kB, output)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE if stdout is None else stdout, stderr=DEVNULL)
    out = proc.stdout.read() if stdout is None else b""
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit("failed: %s" % " ".join(argv))
    return seconds, usage.ru_maxrss, out


def shell(command):
    subprocess.run(command, shell=True, check=True, stdout=DEVNULL)


def fresh_scratch(copy_from=None):
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if copy_from:
        for name in ("KVCDPlay.dbd", "KVCDPlay.dbi"):
            shutil.copyfile(os.path.join(copy_from, name), os.path.join(scratch, name))
    shell("sync")


def pairs(n, first, second):
    """Alternates first() and second() n times; each returns (seconds, rss). Medians."""
    a, b, rss = [], [], []
    for i in range(max(1, int(round(n * scale)))):
        for which in ((0, 1) if i % 2 == 0 else (1, 0)):
            seconds, peak = (first if which == 0 else second)()
            (a if which == 0 else b).append(seconds)
            if which == 0:
                rss.append(peak)
    return statistics.median(a), statistics.median(b), max(rss)


results = []


def row(what, goal, a, b, note=""):
    ratio = a / b
    results.append((what, ratio, goal))
    print("%-58s %8.3f s / %8.3f s = %5.2f  (goal <= %s)%s" % (what, a, b, ratio, goal, note), flush=True)


def cp_sync(source):
    def go():
        target = os.path.join(scratch, "copy.dbd")
        if os.path.exists(target):
            os.remove(target)
        shell("sync")
        return run(["sh", "-c", "cp '%s' '%s' && sync" % (source, target)])[:2]
    return go


# 1. Reindex & Pack of 1 000 000 discs, and its peak memory.
def pack():
    fresh_scratch(db1m)
    seconds, rss, _ = run([kvcd, "--data-dir", scratch, "db", "pack"])
    return seconds, rss


fresh_scratch()
a, b, pack_rss = pairs(5, pack, cp_sync(os.path.join(db1m, "KVCDPlay.dbd")))
row("kvcd db pack, 1M, / cp + sync", "1.3 (1.1)", a, b)

# 2. kvcd db search, whole process, 100 000 discs, few hits, against cat of the file (cached).
artist = "ocean winter gold"
cat100k = lambda: run(["cat", os.path.join(db100k, "KVCDPlay.dbd")])[:2]
for _ in range(3):
    run([kvcd, "--data-dir", db100k, "db", "search", "--artist", artist])
    cat100k()
a, b, _ = pairs(15, lambda: run([kvcd, "--data-dir", db100k, "db", "search", "--artist", artist])[:2], cat100k)
row("kvcd db search --artist, 100k, whole process, / cat", "2", a, b)


# 3. SearchDiscs in a process whose index is loaded, 100 000 discs, against the same cat.
def in_process():
    _, rss, out = run([search_once, db100k, artist], stdout=None)
    return float(out.split()[0]), rss


a, b, _ = pairs(15, in_process, cat100k)
row("SearchDiscs, index loaded, 100k, / cat", "1.5", a, b)

# 4. Index load: kvcd db show of a disc, 1 000 000 discs, against md5sum of the .dbi; memory.
dbi = os.path.join(db1m, "KVCDPlay.dbi")
show = lambda: run([kvcd, "--data-dir", db1m, "db", "show", "i:500000"])[:2]
md5 = lambda: run(["md5sum", dbi])[:2]
show()
md5()
a, b, show_rss = pairs(10, show, md5)
row("kvcd db show (index load), 1M, / md5sum of the .dbi", "2", a, b)
dbi_kb = os.path.getsize(dbi) / 1024.0
print("%-58s %8.0f MB / %8.0f MB = %5.2f  (goal <= 2)" % ("  its peak memory / the .dbi", show_rss / 1024.0,
                                                          dbi_kb / 1024.0, show_rss / dbi_kb))
results.append(("kvcd db show memory / .dbi", show_rss / dbi_kb, "2"))


# 5. Import of 100 000 discs (half of them new) into 100 000, against cp + sync of the source.
def import_100k():
    fresh_scratch(db100k)
    seconds, rss, _ = run(["env", "KVCD_DATA_DIR=" + scratch, kvcd, "--data-dir", scratch, "db", "import", source100k])
    return seconds, rss


a, b, _ = pairs(9, import_100k, cp_sync(source100k))
row("kvcd db import, 100k into 100k, / cp + sync of the source", "2", a, b)

# 6. CSV export of 100 000 discs against cp + sync of the .dbd.
csv = os.path.join(work, "export.csv")


def export_csv():
    if os.path.exists(csv):
        os.remove(csv)
    shell("sync")
    return run([kvcd, "--data-dir", db100k, "db", "export", "--format", "csv", csv])[:2]


fresh_scratch()
a, b, _ = pairs(5, export_csv, cp_sync(os.path.join(db100k, "KVCDPlay.dbd")))
row("kvcd db export --format csv, 100k, / cp + sync of the .dbd", "3", a, b)

# 7. Peak memory of the pack of 1 000 000 discs.
print("%-58s %8.0f MB                      (goal <= 250 MB)" % ("kvcd db pack, 1M, peak memory", pack_rss / 1024.0))
shutil.rmtree(scratch, ignore_errors=True)
