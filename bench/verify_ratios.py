#!/usr/bin/env python3
"""Verify's speed as ratios to its lower bound, measured in one run.

Makes (once, in a scratch folder) the 600-dpi sample page signed with preset
"4" and printed and scanned by the simulator: a scan that synchronises on
the first try (inkjet and laser models, PGM and JPEG), one turned a quarter
(all four tries) and one at 1200 dpi; each is then read afresh from disk
(how a file sits in the page cache changes the cost of mapping it). Then
runs, interleaved, each verify process and the bound program
(bench/bound_bench) on the same scan, each pair in alternating order, and
prints the medians of the whole-process times, of the bound's own totals
and of the pairwise ratios, with verify's peak memory. Times are processor
seconds (user + system: steadier on a busy machine) and wall seconds.

    /usr/bin/python3 bench/verify_ratios.py BUILD_DIR [--runs N] [--dir DIR]

BUILD_DIR holds VornJet, VornBeam and bench/bound_bench (-DQUILLMAR_BENCH=ON).
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def sh(cmd):
    subprocess.run(cmd, shell=True, check=True)


def scans(build, d):
    os.makedirs(d, exist_ok=True)
    marked = os.path.join(d, "marked.pbm")
    if not os.path.exists(marked):
        sh("zcat '%s/samples/page600.pbm.gz' > '%s/page.pbm'" % (SRC, d))
        sh("'%s/VornJet' s4s '%s/page.pbm' '%s/samples/payload.vet' '%s' > /dev/null" % (build, d, SRC, marked))
    want = {
        "jet600.pgm": "--model inkjet",
        "beam600.pgm": "--model laser",
        "jet600q1.pgm": "--model inkjet --quarter 1",
        "jet1200.pgm": "--model inkjet --scale 2",
    }
    for name, flags in want.items():
        out = os.path.join(d, name)
        if not os.path.exists(out):
            sh("/usr/bin/python3 '%s/tests/tools/printscan.py' '%s' '%s.tmp' %s && mv '%s.tmp' '%s'"
               % (SRC, marked, out, flags, out, out))
    jpg = os.path.join(d, "jet600.jpg")
    if not os.path.exists(jpg):
        sh("cjpeg -grayscale -quality 90 '%s/jet600.pgm' > '%s'" % (d, jpg))


def reload(path):
    """Drops a scan from the page cache and reads it once: the state of a file
    read from disk, whatever way it was written and however long ago."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        while os.read(fd, 1 << 22):
            pass
    finally:
        os.close(fd)


def run(argv, cwd):
    """Whole-process (wall, processor) seconds, peak resident KB and standard output."""
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = p.stdout.read()
    _, status, ru = os.wait4(p.pid, 0)
    t = time.perf_counter() - t0
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit("failed: %s" % " ".join(argv))
    return (t, ru.ru_utime + ru.ru_stime), ru.ru_maxrss, out.decode()


def bound(build, scan, ntr, d):
    _, _, out = run([os.path.join(build, "bench", "bound_bench"), scan, str(ntr)], d)
    return (float(out.split("total")[1]), float(out.split("cpu")[1].split()[0]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--dir", default="/tmp/quillmar-verify-ratios")
    a = ap.parse_args()
    build, d = os.path.abspath(a.build), a.dir
    scans(build, d)
    for name in ("jet600.pgm", "beam600.pgm", "jet600q1.pgm", "jet1200.pgm", "jet600.jpg"):
        reload(os.path.join(d, name))
    jet, beam = os.path.join(build, "VornJet"), os.path.join(build, "VornBeam")

    def v(prog, scan):
        return lambda: run([prog, "v4s", scan, "out.vet"], d)

    def b(scan, ntr):
        return lambda: bound(build, scan, ntr, d)

    # name: (numerator, denominator); a denominator is a bound or a verify.
    pairs = [
        ("VornJet 600 dpi PGM, first try / bound(5)", v(jet, "jet600.pgm"), b("jet600.pgm", 5)),
        ("VornBeam 600 dpi PGM, first try / bound(5)", v(beam, "beam600.pgm"), b("beam600.pgm", 5)),
        ("VornJet 600 dpi JPEG, first try / bound(5)", v(jet, "jet600.jpg"), b("jet600.jpg", 5)),
        ("VornJet 600 dpi PGM, four tries / bound(11)", v(jet, "jet600q1.pgm"), b("jet600q1.pgm", 11)),
        ("VornJet 1200 dpi PGM / VornJet 600 dpi PGM", v(jet, "jet1200.pgm"), v(jet, "jet600.pgm")),
    ]
    res = {p[0]: {"wall": ([], [], []), "cpu": ([], [], [])} for p in pairs}
    peak, peak1200 = [], []
    for run_no in range(a.runs):
        for name, num, den in pairs:
            # A process finds warm the memory its predecessor just freed: the
            # pair's order alternates so that neither side always gains.
            if run_no % 2 == 0:
                x, y = num(), den()
            else:
                y, x = den(), num()
            tx = x[0]
            ty = y[0] if isinstance(y[0], tuple) else y
            for i, k in enumerate(("wall", "cpu")):
                res[name][k][0].append(tx[i])
                res[name][k][1].append(ty[i])
                res[name][k][2].append(tx[i] / ty[i])
            if name.startswith("VornJet 600 dpi PGM, first"):
                peak.append(x[1])
            if name.startswith("VornJet 1200 dpi"):
                peak1200.append(x[1])
    med = statistics.median
    for k in ("cpu", "wall"):
        print("%-46s %9s %9s %7s %7s %7s %9s" % ("%s: medians of %d interleaved pairs" % (k, a.runs), "A s", "B s",
                                                  "A/B", "min", "max", "minA/minB"))
        for name, _, _ in pairs:
            ta, tb, r = res[name][k]
            print("%-46s %9.3f %9.3f %7.3f %7.3f %7.3f %9.3f" % (name, med(ta), med(tb), med(r), min(r), max(r),
                                                               min(ta) / min(tb)))
    print("VornJet 600 dpi PGM peak memory: median %.1f MB (max %.1f MB)" % (med(peak) / 1024, max(peak) / 1024))
    print("VornJet 1200 dpi PGM peak memory: median %.1f MB (max %.1f MB)" % (med(peak1200) / 1024,
                                                                             max(peak1200) / 1024))


if __name__ == "__main__":
    main()
