#!/usr/bin/env python3
"""The README's scanning rules, measured: what each program reads.

Signs the two sample pages (samples/page600.pbm.gz with preset "4",
samples/page300.pbm.gz with preset "2") with several keys, makes scans of
them with the print-and-scan simulator (tests/tools/printscan.py, inkjet and
laser models) and with an ImageMagick pipeline that shares no code with it,
and runs both programs, VornJet and VornBeam, on every scan. Each run ends in
one class:

  read        every payload bit back, no warning
  read-warn   every bit back, with "Cuidado: Alguns bits podem estar errados"
  wrong       exit 0 but some bit (or the length) differs, no warning
  wrong-warn  exit 0, some bit differs, with "Cuidado"
  sync        "Erro: Sincronizacao de translacao"
  autocorr    "Erro: Ha coeficiente auto-corr < mincorr"
  header      "Erro: O numero de bits pode ter sido lido com erro."
  error       any other ending (the message is kept)

and keeps the figures that the programs print (dots found, auto-correlation
and cross-correlation coefficients, Menor and Media coef-corr). The raw
results go to bench/scanrules.tsv, one line per run, which is committed; the
README's scanning tables and figures are made from that file alone, between
the marker comments <!-- scanrules:NAME --> and <!-- /scanrules -->.

    /usr/bin/python3 bench/scanrules.py run [--bin DIR] [--jobs N] [--only RE]
    /usr/bin/python3 bench/scanrules.py verify [--bin DIR] [--jobs N]
    python3 bench/scanrules.py readme [README.md]     # rewrite the figures
    python3 bench/scanrules.py check [README.md]      # exit 1 if they differ
    python3 bench/scanrules.py list                   # the points and runs

run     makes the missing scans (cached under --cache, never in the tree) and
        runs the programs on them; runs already in the results file are
        skipped, so an interrupted run goes on where it stopped.
verify  runs the programs again on every cached scan (a new build) and
        replaces the results of the points asked for (the previous file is
        kept in the cache as results-before-verify.tsv); a scan missing
        from the cache is made. Interrupted, go on with "run".

Options: --bin DIR, the folder of VornJet and VornBeam (default build);
--cache DIR (default /tmp/quillmar-scanrules); --results FILE (default
bench/scanrules.tsv); --jobs N, scans made at a time (default 3); --only RE,
only the points whose name matches. The scans and the programs' runs need
NumPy (/usr/bin/python3 on Debian); readme, check and list need only the
standard library.

ImageMagick's pipeline (convert, by default /usr/bin/convert, or $CONVERT):

  convert -seed S marked.pbm -blur 0x0.7 -threshold 60% -blur 0x0.8
      -background white -rotate A -bordercolor white -border 3% -resize R%
      +level 9%,91% -attenuate 0.5 +noise Gaussian -colorspace Gray
      -depth 8 [-rotate 90*Q] scan.pgm

run with a private policy.xml (written into the cache, found through
MAGICK_CONFIGURE_PATH) that lifts Debian's caps on the image size.
"""

import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor, as_completed

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRINTSCAN = os.path.join(SRC, "tests", "tools", "printscan.py")
SYS_PY = "/usr/bin/python3"

# Keys the project uses nowhere else, one per run of a point; run i uses
# KEYS[i], simulator seed i + 1 and, unless the point fixes it, the small
# turn TURNS[i] (degrees).
KEYS = [5003, 5021, 5039, 5057, 5077, 5101, 5119, 5147, 5167, 5189]
TURNS = [0.4, -0.7, 1.1, -0.3, 0.8, -1.2, 0.6, -0.9, 1.3, -0.5]
PAGES = {300: ("samples/page300.pbm.gz", 2), 600: ("samples/page600.pbm.gz", 4)}
PROGRAMS = ["VornJet", "VornBeam"]

POLICY = """<policymap>
  <policy domain="resource" name="memory" value="3GiB"/>
  <policy domain="resource" name="map" value="6GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="disk" value="32GiB"/>
</policymap>
"""

COLUMNS = ["run", "point", "page", "preset", "source", "payload", "key", "seed", "scale",
           "rotate", "quarter", "offh", "offw", "variant", "program", "outcome", "wrongbits",
           "holes", "autocorr", "xcorrmax", "xcorrok", "menor", "media", "crc", "message"]


# ---------------------------------------------------------------- the points

class Point:
    """A measured condition: a scan recipe, the runs made of it, and the
    verify variants run on each scan."""

    def __init__(self, name, page, source, n, scale=1.0, rotate=None, quarter=0, offh=0.0,
                 offw=0.0, payload="sample", variants=("right",), signs=False, preset=None):
        self.name, self.page, self.source, self.n = name, page, source, n
        self.preset = preset or PAGES[page][1]
        self.scale, self.rotate, self.quarter = scale, rotate, quarter
        self.offh, self.offw, self.payload, self.variants = offh, offw, payload, variants
        self.signs = signs  # the runs alternate the direction of the offset

    def runs(self):
        for i in range(self.n):
            sign = -1.0 if self.signs and i % 2 else 1.0
            yield dict(page=self.page, preset=self.preset, source=self.source,
                       payload=self.payload, key=KEYS[i], seed=i + 1, scale=self.scale,
                       rotate=TURNS[i] if self.rotate is None else self.rotate,
                       quarter=self.quarter, offh=sign * self.offh + 0.0,
                       offw=sign * self.offw + 0.0)


def fmt(x):
    return ("%g" % x) if isinstance(x, float) else str(x)


REFUSALS = ("right", "wrongkey", "wrongpreset", "mirror-lr", "mirror-tb")
SCALES = {300: [0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.5, 2.0, 2.5, 4.0],
          600: [0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.5]}
IM_SCALES = {300: SCALES[300], 600: [0.5, 1.0, 1.5, 2.0]}
OFFSETS = [1.0, 2.0, 2.5, 3.0, 4.0]
OFFSETS600 = [2.0, 2.5, 3.0, 4.0]
SOURCES = ["inkjet", "laser", "im"]


def points():
    pts = []
    for page in (300, 600):
        for src in SOURCES:
            scales = IM_SCALES[page] if src == "im" else SCALES[page]
            for s in scales:
                n = 6 if page == 300 else (3 if src == "im" else 4)
                if s == 1.0:
                    n = 8 if page == 300 else (4 if src == "im" else 6)
                pts.append(Point("res-%d-%s-%s" % (page, src, fmt(s)), page, src, n, scale=s,
                                 variants=REFUSALS if s == 1.0 else ("right",)))
    for page in (300, 600):
        for model in (("inkjet", "laser") if page == 300 else ("inkjet",)):
            for o in (OFFSETS if page == 300 else OFFSETS600):
                n = 6 if page == 300 else 4
                pts.append(Point("off-%d-%s-h-%s" % (page, model, fmt(o)), page, model, n,
                                 rotate=0.0, offh=o, signs=True))
                pts.append(Point("off-%d-%s-w-%s" % (page, model, fmt(o)), page, model, n,
                                 rotate=0.0, offw=o, signs=True))
    for page, n in ((300, 3), (600, 2)):
        for a in ((3.0, 10.0, 30.0, 45.0, -20.0, 135.0) if page == 300 else (10.0, 45.0)):
            pts.append(Point("turn-%d-inkjet-r%s" % (page, fmt(a)), page, "inkjet", n, rotate=a))
        for q in (1, 2, 3):
            pts.append(Point("turn-%d-inkjet-q%d" % (page, q), page, "inkjet", n, quarter=q))
    for a in (7.0, -15.0, 45.0):
        pts.append(Point("turn-300-im-r%s" % fmt(a), 300, "im", 2, rotate=a))
    for q in (1, 2, 3):
        pts.append(Point("turn-300-im-q%d" % q, 300, "im", 2, quarter=q))
    # Payloads near the preset's size, where the length check has little or
    # nothing to go on, on scans that misread often.
    for pl in ("full", "room16", "room64", "room128", "crc"):
        for o in (2.5, 3.0, 3.5):
            pts.append(Point("payload-%s-h-%s" % (pl, fmt(o)), 300, "inkjet", 4, rotate=0.0,
                             offh=o, payload=pl, signs=True))
            pts.append(Point("payload-%s-w-%s" % (pl, fmt(o)), 300, "inkjet", 4, rotate=0.0,
                             offw=o, payload=pl, signs=True))
    # A 300-dpi page signed with preset "4", scanned at its resolution.
    pts.append(Point("p4-300-inkjet-1", 300, "inkjet", 6, preset=4))
    return pts


# A 300-dpi page signed with preset "4": sign only, every key.
SIGN_POINT = "sign-300-preset4"


# ---------------------------------------------------------------- payloads

CRC_TEXT = b"Signed by Quillmar, doc 26-0042"   # 31 bytes: 264 bits with the CRC


def crc16(data):
    """CRC-16/CCITT-FALSE, as binascii.crc_hqx(data, 0xFFFF)."""
    import binascii
    return binascii.crc_hqx(data, 0xFFFF)


def payload_bits(kind, preset):
    """The bits of a payload kind, as a string of '0'/'1'."""
    free = 1370 if preset == 4 else 268
    if kind == "sample":
        return read_vet(os.path.join(SRC, "samples", "payload.vet"))
    if kind == "crc":
        t = CRC_TEXT + crc16(CRC_TEXT).to_bytes(2, "big")
        return "".join(format(c, "08b") for c in t)
    n = free - (int(kind[4:]) if kind.startswith("room") else 0)
    x, bits = 12345, []
    for _ in range(n):  # a fixed pseudo-random pattern
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        bits.append("1" if x >> 16 & 1 else "0")
    return "".join(bits)


def read_vet(path):
    """The bits of a .vet file: the count, then that many 0/1 digits."""
    with open(path) as f:
        text = f.read()
    m = re.match(r"\s*(-?\d+)", text)
    if not m:
        return None
    n = int(m.group(1))
    bits = re.sub(r"[^01]", "", text[m.end():])
    return bits[:n] if len(bits) >= n else None


def write_vet(path, bits):
    with open(path, "w") as f:
        f.write("%d\n\n%s\n" % (len(bits), bits))


def crc_ok(bits):
    if bits is None or len(bits) % 8:
        return False
    t = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return crc16(t) == 0


# ---------------------------------------------------------------- making scans

class Maker:
    def __init__(self, args):
        self.bin = os.path.abspath(args.bin)
        self.cache = os.path.abspath(args.cache)
        self.convert = os.environ.get("CONVERT", "/usr/bin/convert")
        self.locks = {}
        self.lock = threading.Lock()
        for d in ("pages", "marked", "scans", "policy"):
            os.makedirs(os.path.join(self.cache, d), exist_ok=True)
        with open(os.path.join(self.cache, "policy", "policy.xml"), "w") as f:
            f.write(POLICY)

    def _once(self, path, make):
        with self.lock:
            lk = self.locks.setdefault(path, threading.Lock())
        with lk:
            if not os.path.exists(path):
                tmp = path + ".tmp%d" % threading.get_ident()
                make(tmp)
                os.replace(tmp, path)
        return path

    def page(self, dpi):
        def make(tmp):
            with gzip.open(os.path.join(SRC, PAGES[dpi][0]), "rb") as f, open(tmp, "wb") as g:
                shutil.copyfileobj(f, g)
        return self._once(os.path.join(self.cache, "pages", "page%d.pbm" % dpi), make)

    def payload(self, kind, preset):
        def make(tmp):
            write_vet(tmp, payload_bits(kind, preset))
        return self._once(os.path.join(self.cache, "pages", "%s-%d.vet" % (kind, preset)), make)

    def sign(self, dpi, preset, kind, key):
        """The marked page and sign's output."""
        path = os.path.join(self.cache, "marked", "m%d-p%d-%s-k%d.pbm" % (dpi, preset, kind, key))
        log = path + ".log"

        def make(tmp):
            r = subprocess.run([os.path.join(self.bin, "VornJet"), "s%ds" % preset, self.page(dpi),
                                self.payload(kind, preset), tmp + ".pbm", "9", "12", "3", "2",
                                str(key)], capture_output=True, text=True)
            with open(log, "w") as f:
                f.write(r.stdout + r.stderr)
            if r.returncode:
                raise RuntimeError("sign failed: " + r.stderr.strip())
            os.replace(tmp + ".pbm", tmp)
        return self._once(path, make), log

    def scan(self, r):
        marked, _ = self.sign(r["page"], r["preset"], r["payload"], r["key"])
        path = os.path.join(self.cache, "scans", scanid(r) + ".pgm")
        if r["source"] == "im":
            return self._once(path, lambda tmp: self._im(marked, r, tmp))
        return self._once(path, lambda tmp: self._sim(marked, r, tmp))

    def _sim(self, marked, r, tmp):
        cmd = [SYS_PY, PRINTSCAN, marked, tmp, "--model", r["source"], "--scale", fmt(r["scale"]),
               "--rotate", fmt(r["rotate"]), "--quarter", str(r["quarter"]), "--seed", str(r["seed"]),
               "--offset", fmt(r["offh"]), fmt(r["offw"])]
        subprocess.run(cmd, check=True, capture_output=True)

    def _im(self, marked, r, tmp):
        env = dict(os.environ, MAGICK_CONFIGURE_PATH=os.path.join(self.cache, "policy"))
        cmd = [self.convert, "-limit", "thread", "1", "-seed", str(r["seed"]), marked,
               "-blur", "0x0.7", "-threshold", "60%", "-blur", "0x0.8", "-background", "white",
               "-rotate", fmt(r["rotate"]), "-bordercolor", "white", "-border", "3%",
               "-resize", "%g%%" % (r["scale"] * 100), "+level", "9%,91%", "-attenuate", "0.5",
               "+noise", "Gaussian", "-colorspace", "Gray", "-depth", "8"]
        if r["quarter"]:
            cmd += ["-rotate", str(90 * r["quarter"])]
        subprocess.run(cmd + ["pgm:" + tmp], check=True, capture_output=True, env=env)


def mirrored(src, dst, axis):
    """The scan flipped left to right (axis 1) or top to bottom (axis 0)."""
    import numpy as np
    with open(src, "rb") as f:
        data = f.read()
    m = re.match(rb"P5(?:\s+|#[^\n]*\n)+(\d+)(?:\s+|#[^\n]*\n)+(\d+)(?:\s+|#[^\n]*\n)+255\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    img = np.frombuffer(data, np.uint8, w * h, m.end()).reshape(h, w)
    with open(dst, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (w, h))
        f.write(np.ascontiguousarray(np.flip(img, axis)).tobytes())


def scanid(r):
    return "%d-p%d-%s-%s-k%d-s%d-x%s-r%s-q%d-h%s-w%s" % (
        r["page"], r["preset"], r["source"], r["payload"], r["key"], r["seed"], fmt(r["scale"]),
        fmt(r["rotate"]), r["quarter"], fmt(r["offh"]), fmt(r["offw"]))


def runid(point, r, variant, program):
    return "%s|%s|%s|%s" % (point, scanid(r), variant, program)


# ---------------------------------------------------------------- running verify

FLOAT = r"(-?[0-9.]+|-?nan|-?inf)"


def verify(maker, scan, r, variant, program, work):
    """Runs one program on one scan (or its variant); returns the row's
    figures."""
    preset, key = r["preset"], r["key"]
    if variant == "wrongkey":
        key += 1
    if variant == "wrongpreset":
        preset = 6 - preset
    if variant.startswith("mirror"):
        m = os.path.join(work, "mirror.pgm")
        mirrored(scan, m, 1 if variant == "mirror-lr" else 0)
        scan = m
    out = os.path.join(work, "read.vet")
    if os.path.exists(out):
        os.remove(out)
    p = subprocess.run([os.path.join(maker.bin, program), "v%ds" % preset, scan, out, str(key)],
                       capture_output=True, text=True, cwd=work)
    o, e = p.stdout, p.stderr.strip()
    row = dict(holes="", autocorr="", xcorrmax="", xcorrok="", menor="", media="", crc="",
               wrongbits="", message="")
    m = re.search(r"#furos recuperados: neg \(pt/br\)=(\d+)\s+pos \(br/pt\)=(\d+)", o)
    if m:
        row["holes"] = str(int(m.group(1)) + int(m.group(2)))
    m = re.search(r"Coefs de auto-correlacao=" + r"\s+".join([FLOAT] * 4), o)
    if m:
        row["autocorr"] = ",".join(m.groups())
    xs = re.findall(r"Coefs de correlacao-cruzada=" + r"\s+".join([FLOAT] * 4), o)
    vals = [num(v) for t in xs for v in t if num(v) is not None]
    if vals:
        row["xcorrmax"] = "%.6f" % max(vals)
    if "Sincronizei" in o and xs:
        row["xcorrok"] = ",".join(xs[-1])
    m = re.search(r"Menor coef-corr=" + FLOAT, o)
    if m:
        row["menor"] = m.group(1)
    m = re.search(r"Media coef-corr=" + FLOAT, o)
    if m:
        row["media"] = m.group(1)
    warned = "Cuidado: Alguns bits podem estar errados" in o
    if p.returncode == 0:
        want = payload_bits(r["payload"], r["preset"])
        got = read_vet(out)
        if got is None:
            row["outcome"], row["message"] = "error", "no .vet"
        else:
            diff = sum(a != b for a, b in zip(got, want)) + abs(len(got) - len(want))
            row["wrongbits"] = str(diff)
            row["outcome"] = ("read" if diff == 0 else "wrong") + ("-warn" if warned else "")
            if r["payload"] == "crc":
                row["crc"] = "pass" if crc_ok(got) else "fail"
    else:
        last = e.splitlines()[-1].strip() if e else "exit %d" % p.returncode
        row["message"] = last.replace("\t", " ")
        row["outcome"] = ("sync" if "Sincronizacao de translacao" in last else
                          "autocorr" if "auto-corr < mincorr" in last else
                          "header" if "O numero de bits pode ter sido" in last else "error")
    return row


# ---------------------------------------------------------------- results file

def load(path):
    rows = []
    if not os.path.exists(path):
        return rows
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            v = line.rstrip("\n").split("\t")
            if v[0] == "run":
                continue
            rows.append(dict(zip(COLUMNS, v + [""] * (len(COLUMNS) - len(v)))))
    return rows


HEADER = ("# Raw results of bench/scanrules.py, one line per run; the README's scanning\n"
          "# figures are made from this file (python3 bench/scanrules.py readme).\n")


def save(path, rows):
    rows = sorted({r["run"]: r for r in rows}.values(), key=lambda r: r["run"])
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(HEADER + "\t".join(COLUMNS) + "\n")
        for r in rows:
            f.write("\t".join(str(r.get(c, "")) for c in COLUMNS) + "\n")
    os.replace(tmp, path)


def measure(args, redo):
    maker = Maker(args)
    # Runs of the points asked for are made again by "verify"; the others stay.
    done = {r["run"]: r for r in load(args.results) if not (redo and re.search(args.only, r["point"]))}
    if redo and os.path.exists(args.results):  # the previous results, kept beside the scans
        shutil.copy(args.results, os.path.join(maker.cache, "results-before-verify.tsv"))
    pts = [p for p in points() if re.search(args.only, p.name)]
    tasks = {}  # scan id -> (run, [(point, variant, program)])
    for p in pts:
        for r in p.runs():
            for v in p.variants:
                for prog in PROGRAMS:
                    if runid(p.name, r, v, prog) in done:
                        continue
                    tasks.setdefault(scanid(r), (r, []))[1].append((p.name, v, prog))
    rows = list(done.values())
    lock = threading.Lock()
    state = dict(n=0, last=time.time())

    def cost(r):
        big = 40.0 if r["page"] == 600 else 1.0
        return big * (r["scale"] ** 2) * (4 if r["source"] == "im" else 1)

    def task(item):
        r, todo = item
        scan = maker.scan(r)
        out = []
        with tempfile.TemporaryDirectory(prefix="scanrules-") as work:
            for point, v, prog in todo:
                row = verify(maker, scan, r, v, prog, work)
                row.update(r)
                row.update(run=runid(point, r, v, prog), point=point, variant=v, program=prog)
                for k in ("scale", "rotate", "offh", "offw"):
                    row[k] = fmt(float(row[k]))
                out.append(row)
        return out

    # Sign figures of a 300-dpi page signed with preset "4".
    if re.search(args.only, SIGN_POINT):
        for k in KEYS:
            run = "%s|k%d|sign" % (SIGN_POINT, k)
            if run in done:
                continue
            try:
                _, log = maker.sign(300, 4, "sample", k)
            except RuntimeError:
                log = os.path.join(maker.cache, "marked", "m300-p4-sample-k%d.pbm.log" % k)
            text = open(log).read()
            m = re.search(r"Nao consegui colocar ([0-9.]+)% dos furos", text)
            row = {c: "" for c in COLUMNS}
            row.update(run=run, point=SIGN_POINT, page="300", preset="4", source="-", payload="sample",
                       key=str(k), program="sign", variant="right",
                       outcome="refused" if "Erro" in text else "signed",
                       message=m.group(1) if m else "")
            rows.append(row)
        save(args.results, rows)

    items = sorted(tasks.values(), key=lambda it: -cost(it[0]))
    nscans = len(items)
    print("%d scans to make or read, %d runs" % (nscans, sum(len(t) for _, t in items)), flush=True)
    with ThreadPoolExecutor(max_workers=args.jobs) as ex:
        futs = [ex.submit(task, it) for it in items]
        for f in as_completed(futs):
            try:
                out = f.result()
            except Exception as e:  # a scan that could not be made: say so, go on
                print("failed: %s" % e, file=sys.stderr, flush=True)
                continue
            with lock:
                rows.extend(out)
                state["n"] += 1
                if time.time() - state["last"] > 30 or state["n"] == nscans:
                    save(args.results, rows)
                    state["last"] = time.time()
                    print("%s %d/%d scans" % (time.strftime("%H:%M:%S"), state["n"], nscans), flush=True)
    save(args.results, rows)


# ---------------------------------------------------------------- the README's figures

TAGS = [("read-warn", "c"), ("wrong", "**W**"), ("wrong-warn", "C"), ("sync", "s"),
        ("autocorr", "a"), ("header", "h"), ("error", "e")]


def cell(rows):
    if not rows:
        return ""
    n = len(rows)
    ok = sum(r["outcome"] in ("read", "read-warn") for r in rows)
    tags = []
    for o, t in TAGS:
        k = sum(r["outcome"] == o for r in rows)
        if k:
            tags.append("%d%s" % (k, t) if k > 1 or not t.startswith("*") else "1" + t)
    return "%d/%d" % (ok, n) + (" " + " ".join(tags) if tags else "")


def select(rows, **kw):
    return [r for r in rows if all(r[k] == v for k, v in kw.items())]


def rng(vals, digits=2):
    vals = sorted(vals)
    if not vals:
        return "none"
    f = "%%.%df" % digits
    return (f % vals[0]) if f % vals[0] == f % vals[-1] else (f + " to " + f) % (vals[0], vals[-1])


def num(s):
    try:
        v = float(s)
    except ValueError:
        return None
    return v if v == v else None


SRC_NAMES = {"inkjet": "simulator, inkjet", "laser": "simulator, laser", "im": "ImageMagick"}


def res_table(rows, page):
    head = ["Scan dpi / page dpi"]
    for s in SOURCES:
        head += ["%s: VornJet" % SRC_NAMES[s], "VornBeam"]
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for x in SCALES[page]:
        line = ["%s (%d dpi)" % (fmt(x), round(x * page))]
        for s in SOURCES:
            for prog in PROGRAMS:
                line.append(cell(select(rows, point="res-%d-%s-%s" % (page, s, fmt(x)),
                                        program=prog, variant="right")) or "-")
        out.append("| " + " | ".join(line) + " |")
    return "\n".join(out)


def off_table(rows):
    offs = sorted(set(OFFSETS) | set(OFFSETS600))
    head = ["Page, model, direction, program", "0 %"] + ["%s %%" % fmt(o) for o in offs]
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for page in (300, 600):
        for model in (("inkjet", "laser") if page == 300 else ("inkjet",)):
            for d, dname in (("h", "height"), ("w", "width")):
                for prog in PROGRAMS:
                    line = ["%d-dpi page, %s, along the %s, %s" % (page, model, dname, prog),
                            cell(select(rows, point="res-%d-%s-1" % (page, model), program=prog,
                                        variant="right"))]
                    for o in offs:
                        line.append(cell(select(rows, point="off-%d-%s-%s-%s" % (page, model, d, fmt(o)),
                                                program=prog)) or "-")
                    out.append("| " + " | ".join(line) + " |")
    return "\n".join(out)


def turn_table(rows):
    head = ["Scan", "600-dpi page: VornJet", "VornBeam", "300-dpi page: VornJet", "VornBeam"]
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    lines = [("Simulator, inkjet model, at the page's dpi", "res-%d-inkjet-1"),
             ("Simulator, laser model, at the page's dpi", "res-%d-laser-1"),
             ("ImageMagick, at the page's dpi", "res-%d-im-1")]
    for a in (3.0, 10.0, 30.0, 45.0, -20.0, 135.0):
        lines.append(("Simulator, turned %s°" % fmt(a), "turn-%%d-inkjet-r%s" % fmt(a)))
    for q in (1, 2, 3):
        lines.append(("Simulator, %d quarter turn%s" % (q, "s" if q > 1 else ""), "turn-%%d-inkjet-q%d" % q))
    for a in (7.0, -15.0, 45.0):
        lines.append(("ImageMagick, turned %s°" % fmt(a), "turn-%%d-im-r%s" % fmt(a)))
    for q in (1, 2, 3):
        lines.append(("ImageMagick, %d quarter turn%s" % (q, "s" if q > 1 else ""), "turn-%%d-im-q%d" % q))
    for label, pat in lines:
        line = [label]
        for page in (600, 300):
            for prog in PROGRAMS:
                line.append(cell(select(rows, point=pat % page, program=prog, variant="right")) or "-")
        out.append("| " + " | ".join(line) + " |")
    return "\n".join(out)


def refusal_table(rows):
    head = ["Scan verified with", "VornJet: refused", "highest cross-correlation",
            "VornBeam: refused", "highest cross-correlation"]
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for v, label in (("wrongkey", "the wrong key (the next number)"),
                     ("wrongpreset", "the wrong preset"),
                     ("mirror-lr", "the right key, scan mirrored left to right"),
                     ("mirror-tb", "the right key, scan mirrored top to bottom")):
        line = [label]
        for prog in PROGRAMS:
            rs = [r for r in select(rows, variant=v, program=prog) if r["point"].endswith("-1")]
            refused = sum(r["outcome"] not in ("read", "read-warn", "wrong", "wrong-warn") for r in rs)
            line += ["%d/%d" % (refused, len(rs)),
                     rng([num(r["xcorrmax"]) for r in rs if num(r["xcorrmax"]) is not None], 3)]
        out.append("| " + " | ".join(line) + " |")
    return "\n".join(out)


def payload_table(rows):
    head = ["Payload (300-dpi page, preset `2`, page 2.5 to 3.5 % off centre)", "runs", "read",
            "wrong, with \"Cuidado\"", "wrong, no warning", "refused"]
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for pl, label in (("full", "268 bits: fills the preset"),
                      ("room16", "252 bits: 16 bits left"),
                      ("room64", "204 bits: 64 bits left"),
                      ("room128", "140 bits: 128 bits left"),
                      ("crc", "264 bits: 31 bytes and the CRC-16 of the recipe")):
        rs = [r for r in rows if r["point"].startswith("payload-%s-" % pl)]
        k = lambda *os_: sum(r["outcome"] in os_ for r in rs)
        line = [label, str(len(rs)), str(k("read", "read-warn")), str(k("wrong-warn")),
                str(k("wrong")), str(len(rs) - k("read", "read-warn", "wrong", "wrong-warn"))]
        out.append("| " + " | ".join(line) + " |")
    return "\n".join(out)


def figures(rows):
    """NAME -> text of every generated span."""
    f = {}
    f["resolution-600"] = res_table(rows, 600)
    f["resolution-300"] = res_table(rows, 300)
    f["offcentre"] = off_table(rows)
    f["turns"] = turn_table(rows)
    f["refusals"] = refusal_table(rows)
    f["payload"] = payload_table(rows)
    right = [r for r in rows if r["variant"] == "right" and r["program"] in PROGRAMS]
    good = [r for r in right if r["outcome"] in ("read", "read-warn")]
    bad = [r for r in right if r["outcome"] in ("wrong", "wrong-warn")]
    f["runs"] = str(len(rows) - len(select(rows, program="sign")))
    for prog, short in (("VornJet", "jet"), ("VornBeam", "beam")):
        g = [r for r in good if r["program"] == prog]
        ac = [num(x) for r in g for x in r["autocorr"].split(",") if num(x) is not None]
        xc = [num(x) for r in g for x in r["xcorrok"].split(",") if num(x) is not None]
        mn = [num(r["menor"]) for r in g if num(r["menor"]) is not None]
        f["autocorr-" + short] = rng(ac)
        a = [r for r in right if r["program"] == prog and r["autocorr"]]
        f["autocorr-all-" + short] = rng([num(x) for r in a for x in r["autocorr"].split(",")
                                          if num(x) is not None])
        above = [r for r in a if any(num(x) is not None and num(x) > 1 for x in r["autocorr"].split(","))]
        f["autocorr-above1-" + short] = "%d of %d runs, %d of them read" % (
            len(above), len(a), sum(r["outcome"] in ("read", "read-warn") for r in above))
        f["xcorr-" + short] = rng(xc)
        f["menor-" + short] = rng(mn)
        b = [r for r in bad if r["program"] == prog]
        f["menor-wrong-" + short] = rng([num(r["menor"]) for r in b if num(r["menor"]) is not None], 3)
    for v in ("wrongkey", "wrongpreset", "mirror"):
        rs = [r for r in rows if r["variant"].startswith(v) and r["program"] in PROGRAMS]
        f["xcorr-" + v] = rng([num(r["xcorrmax"]) for r in rs if num(r["xcorrmax"]) is not None], 3)
    f["p4-300"] = "; ".join("%s %s" % (prog, cell(select(rows, point="p4-300-inkjet-1", program=prog)))
                            for prog in PROGRAMS)
    wrong = [r for r in right if r["outcome"] in ("wrong", "wrong-warn")]
    f["wrong-total"] = "%d wrong payloads, %d of them without a warning" % (
        len(wrong), sum(r["outcome"] == "wrong" for r in wrong))
    off = [r for r in right if r["point"].startswith("off-")]
    near = [r for r in off if r["point"].rsplit("-", 1)[1] in ("1", "2")]
    for prog, short in (("VornJet", "jet"), ("VornBeam", "beam")):
        f["off-upto2-" + short] = cell(select(near, program=prog))
    far = [r for r in off if float(r["point"].rsplit("-", 1)[1]) >= 2.5]
    k = lambda *os_: sum(r["outcome"] in os_ for r in far)
    f["off-far"] = ("of %d runs at 2.5 to 4 %%, %d read, %d returned a wrong payload with \"Cuidado\", "
                    "%d a wrong payload without a warning and %d stopped with an error") % (
        len(far), k("read", "read-warn"), k("wrong-warn"), k("wrong"),
        len(far) - k("read", "read-warn", "wrong", "wrong-warn"))
    s = select(rows, point=SIGN_POINT)
    f["sign-300-preset4"] = "%s %% (%d keys, %d refused)" % (
        rng([num(r["message"]) for r in s if num(r["message"]) is not None], 1), len(s),
        sum(r["outcome"] == "refused" for r in s))
    crc = [r for r in rows if r["payload"] == "crc" and r["outcome"] in ("wrong", "wrong-warn")]
    f["crc-caught"] = "%d of %d" % (sum(r["crc"] == "fail" for r in crc), len(crc))
    return f


SPAN = re.compile(r"<!-- scanrules:([a-z0-9-]+) -->(.*?)<!-- /scanrules -->", re.S)


def render(text, figs):
    def repl(m):
        name = m.group(1)
        if name not in figs:
            raise KeyError("README asks for an unknown figure %r" % name)
        body = figs[name]
        if "\n" in m.group(2) or "\n" in body:
            body = "\n" + body + "\n"
        return "<!-- scanrules:%s -->%s<!-- /scanrules -->" % (name, body)
    return SPAN.sub(repl, text)


# ---------------------------------------------------------------- command line

def main(argv=None):
    ap = argparse.ArgumentParser(prog="scanrules.py", description=__doc__.split("\n")[0])
    ap.add_argument("command", choices=["run", "verify", "readme", "check", "list"])
    ap.add_argument("readme", nargs="?", default=os.path.join(SRC, "README.md"))
    ap.add_argument("--bin", default=os.path.join(SRC, "build"))
    ap.add_argument("--cache", default="/tmp/quillmar-scanrules")
    ap.add_argument("--results", default=os.path.join(SRC, "bench", "scanrules.tsv"))
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--only", default="")
    a = ap.parse_args(argv)
    if a.command == "list":
        total = 0
        for p in points():
            if re.search(a.only, p.name):
                k = p.n * len(p.variants) * len(PROGRAMS)
                total += k
                print("%-32s %2d scans %3d runs" % (p.name, p.n, k))
        print("%d runs" % total)
        return 0
    if a.command in ("run", "verify"):
        measure(a, a.command == "verify")
        return 0
    figs = figures(load(a.results))
    with open(a.readme) as f:
        text = f.read()
    try:
        new = render(text, figs)
    except KeyError as e:
        print(e.args[0], file=sys.stderr)
        return 1
    if a.command == "check":
        if new != text:
            for x, y in zip(text.splitlines(), new.splitlines()):
                if x != y:
                    print("README:   %s\nmeasured: %s" % (x, y), file=sys.stderr)
                    break
            return 1
        if not SPAN.search(text):
            print("no scanrules figures in %s" % a.readme, file=sys.stderr)
            return 1
        return 0
    with open(a.readme, "w") as f:
        f.write(new)
    return 0


if __name__ == "__main__":
    sys.exit(main())
