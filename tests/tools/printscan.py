#!/usr/bin/env python3
"""Print-and-scan simulator for end-to-end tests.

Reads a bilevel page (PBM, P1 or P4; 1 = black ink), simulates printing it
(ink spread, optional toner specks), placing it on a larger sheet (rotation,
scale, shift), scanning it (optical blur, bilinear resampling, sensor noise)
and turning the scan by quarter turns. Writes an 8-bit grey PGM (P5).

Only NumPy is used. Large pages are processed in row blocks so that memory
stays a few times the page size.
"""

import argparse
import math
import os
import sys

try:
    import numpy as np
except ImportError:
    # A python3 found first on PATH may lack NumPy; fall back to the system one.
    _SYS_PY = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(_SYS_PY) and \
            os.path.exists(_SYS_PY) and not os.environ.get("PRINTSCAN_REEXEC"):
        os.environ["PRINTSCAN_REEXEC"] = "1"
        os.execv(_SYS_PY, [_SYS_PY] + sys.argv)
    sys.stderr.write("printscan: NumPy is required\n")
    sys.exit(1)

# Defaults of the two printer models.
MODELS = {
    "inkjet": dict(ink_sigma=0.7, ink_threshold=0.4, paper=232.0, ink=24.0,
                   scan_sigma=0.8, noise=4.0, specks=0.0),
    "laser": dict(ink_sigma=0.4, ink_threshold=0.5, paper=232.0, ink=24.0,
                  scan_sigma=0.6, noise=3.0, specks=0.002),
}

SPECK_REACH = 3      # specks fall within this many pixels of the ink
ROW_BLOCK = 128      # rows per block in the blur and resampling loops
MARGIN_FRACTION = 0.03


class InputError(Exception):
    pass


# ---------------------------------------------------------------- PBM / PGM

def _header_tokens(data, count, pos, name):
    """Reads `count` whitespace separated tokens from data[pos:], skipping
    '#' comments. Returns (tokens, position just after the last token)."""
    tokens = []
    n = len(data)
    while len(tokens) < count:
        while pos < n and data[pos] in b" \t\r\n\v\f":
            pos += 1
        if pos < n and data[pos] == ord("#"):
            while pos < n and data[pos] not in b"\r\n":
                pos += 1
            continue
        if pos >= n:
            raise InputError("truncated PBM header in %s" % name)
        start = pos
        while pos < n and data[pos] not in b" \t\r\n\v\f#":
            pos += 1
        tokens.append(data[start:pos])
    return tokens, pos


def read_pbm(path):
    """Returns a uint8 array (rows, cols), 1 where the page is black."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise InputError("cannot read %s: %s" % (path, e.strerror))
    if len(data) < 2 or data[0:1] != b"P" or data[1:2] not in (b"1", b"4"):
        raise InputError("%s is not a PBM file (P1 or P4)" % path)
    raw = data[1:2] == b"4"
    (w, h), pos = _header_tokens(data, 2, 2, path)
    try:
        w, h = int(w), int(h)
    except ValueError:
        raise InputError("bad PBM size in %s" % path)
    if w <= 0 or h <= 0:
        raise InputError("bad PBM size %dx%d in %s" % (w, h, path))
    if raw:
        if pos >= len(data) or data[pos] not in b" \t\r\n\v\f":
            raise InputError("bad PBM header in %s" % path)
        pos += 1
        rowbytes = (w + 7) // 8
        need = rowbytes * h
        if len(data) - pos < need:
            raise InputError("truncated PBM raster in %s" % path)
        packed = np.frombuffer(data, dtype=np.uint8, count=need, offset=pos)
        bits = np.unpackbits(packed.reshape(h, rowbytes), axis=1)
        return np.ascontiguousarray(bits[:, :w])
    # Plain PBM: digits, whitespace and comments.
    body = np.frombuffer(data, dtype=np.uint8, offset=pos)
    if (body == ord("#")).any():
        lines = [ln.split(b"#", 1)[0] for ln in data[pos:].splitlines()]
        body = np.frombuffer(b" ".join(lines), dtype=np.uint8)
    digits = body[(body == ord("0")) | (body == ord("1"))]
    other = body[(body != ord("0")) & (body != ord("1"))]
    if other.size and not np.isin(other, np.frombuffer(b" \t\r\n\v\f", np.uint8)).all():
        raise InputError("bad character in plain PBM raster of %s" % path)
    if digits.size < w * h:
        raise InputError("truncated PBM raster in %s" % path)
    return (digits[:w * h] - ord("0")).astype(np.uint8).reshape(h, w)


def write_pgm(path, img):
    h, w = img.shape
    try:
        with open(path, "wb") as f:
            f.write(b"P5\n%d %d\n255\n" % (w, h))
            f.write(np.ascontiguousarray(img, dtype=np.uint8).tobytes())
    except OSError as e:
        raise InputError("cannot write %s: %s" % (path, e.strerror))


# ---------------------------------------------------------------- filters

def gaussian_kernel(sigma):
    r = max(1, int(math.ceil(3.5 * sigma)))
    x = np.arange(-r, r + 1, dtype=np.float64)
    k = np.exp(-0.5 * (x / sigma) ** 2)
    return (k / k.sum()).astype(np.float32)


def gaussian_blur(src, sigma, out, row_block=ROW_BLOCK):
    """Separable Gaussian blur of `src` (any numeric dtype, 2-D) into the
    float32 array `out` of the same shape. Outside the image counts as 0.
    Works on row blocks (with a halo) so both passes stay in cache."""
    h, w = src.shape
    if sigma <= 0:
        out[...] = src
        return out
    k = gaussian_kernel(sigma)
    r = len(k) // 2
    b = min(row_block, h)
    slab = np.empty((b + 2 * r, w), np.float32)
    acc = np.empty((b, w), np.float32)
    tmp = np.empty((b, w), np.float32)
    wide = np.zeros((b, w + 2 * r), np.float32)
    for y0 in range(0, h, b):
        y1 = min(h, y0 + b)
        n = y1 - y0
        # Rows y0-r .. y1+r, zero outside the image.
        s0, s1 = max(0, y0 - r), min(h, y1 + r)
        slab[:n + 2 * r] = 0
        slab[s0 - (y0 - r):s1 - (y0 - r)] = src[s0:s1]
        # Vertical pass.
        a, t = acc[:n], tmp[:n]
        np.multiply(slab[0:n], k[0], out=a)
        for i in range(1, len(k)):
            np.multiply(slab[i:i + n], k[i], out=t)
            np.add(a, t, out=a)
        # Horizontal pass.
        wd = wide[:n]
        wd[:, r:r + w] = a
        o = out[y0:y1]
        np.multiply(wd[:, 0:w], k[0], out=o)
        for i in range(1, len(k)):
            np.multiply(wd[:, i:i + w], k[i], out=t)
            np.add(o, t, out=o)
    return out


def dilate(mask, reach):
    """Square dilation of a boolean mask by `reach` pixels."""
    h, w = mask.shape
    a = mask.copy()
    for d in range(1, reach + 1):
        a[d:] |= mask[:-d]
        a[:-d] |= mask[d:]
    b = a.copy()
    for d in range(1, reach + 1):
        b[:, d:] |= a[:, :-d]
        b[:, :-d] |= a[:, d:]
    return b


# ---------------------------------------------------------------- simulation

def print_page(ink, p, rng):
    """Printed ink coverage (bool): ink spread, then toner specks."""
    if p.ink_sigma > 0:
        spread = np.empty(ink.shape, np.float32)
        gaussian_blur(ink, p.ink_sigma, spread)
        printed = spread > p.ink_threshold
        del spread
    else:
        printed = ink.astype(bool)
    if p.specks > 0:
        h, w = printed.shape
        # Seeds are drawn over the whole page at the given rate and kept only
        # on paper within SPECK_REACH pixels of the ink.
        count = rng.binomial(h * w, min(1.0, p.specks))
        ys = rng.integers(0, h, count)
        xs = rng.integers(0, w, count)
        shape = rng.integers(0, 4, count)   # 1x1, 1x2, 2x1, 2x2
        near = dilate(printed, SPECK_REACH)
        keep = near[ys, xs] & ~printed[ys, xs]
        ys, xs, shape = ys[keep], xs[keep], shape[keep]
        del near
        printed[ys, xs] = True
        wide = (shape & 1) == 1
        tall = (shape & 2) == 2
        printed[ys[wide], np.minimum(xs[wide] + 1, w - 1)] = True
        printed[np.minimum(ys[tall] + 1, h - 1), xs[tall]] = True
        both = wide & tall
        printed[np.minimum(ys[both] + 1, h - 1),
                np.minimum(xs[both] + 1, w - 1)] = True
    return printed


def scan_page(printed, p, rng):
    """Blurs the printed page, places it on the sheet, resamples, adds noise.
    Returns the uint8 scan before the quarter turn."""
    h, w = printed.shape
    # Ink fraction after the scanner optics, padded by one paper pixel on
    # each side so the bilinear lookups never leave the array.
    padded = np.zeros((h + 2, w + 2), np.float32)
    gaussian_blur(printed, p.scan_sigma, padded[1:-1, 1:-1])
    flat = padded.reshape(-1)
    wp = w + 2

    theta = math.radians(p.rotate)
    c, s = math.cos(theta), math.sin(theta)
    sc = p.scale
    margin = p.margin
    if margin is None:
        margin = int(round(MARGIN_FRACTION * max(h, w) * sc))
    bw = sc * (w * abs(c) + h * abs(s))
    bh = sc * (w * abs(s) + h * abs(c))
    ws = int(math.ceil(bw - 1e-9)) + 2 * margin
    hs = int(math.ceil(bh - 1e-9)) + 2 * margin
    if ws <= 0 or hs <= 0:
        raise InputError("the sheet is empty (margin too small)")
    # Page centre and its place on the sheet (pixel centres at integers).
    cy, cx = (h - 1) / 2.0, (w - 1) / 2.0
    oy = (hs - 1) / 2.0 + p.shift[0] + p.offset[0] / 100.0 * hs
    ox = (ws - 1) / 2.0 + p.shift[1] + p.offset[1] / 100.0 * ws
    # Sheet -> page: x = cx + c*u - s*v, y = cy + s*u + c*v with
    # u = (X - ox)/sc, v = (Y - oy)/sc. Positive angles turn the page
    # counter-clockwise as seen on the sheet.
    u = (np.arange(ws, dtype=np.float64) - ox) / sc
    xu = (c * u).astype(np.float32)[None, :]
    yu = (s * u).astype(np.float32)[None, :]

    paper, inkg = np.float32(p.paper), np.float32(p.ink)
    scan = np.empty((hs, ws), np.uint8)
    for y0 in range(0, hs, ROW_BLOCK):
        y1 = min(hs, y0 + ROW_BLOCK)
        v = (np.arange(y0, y1, dtype=np.float64) - oy) / sc
        xf = (cx - s * v).astype(np.float32)[:, None] + xu
        yf = (cy + c * v).astype(np.float32)[:, None] + yu
        np.clip(xf, -1, w, out=xf)
        np.clip(yf, -1, h, out=yf)
        x0 = np.floor(xf)
        y0f = np.floor(yf)
        np.minimum(x0, w - 1, out=x0)
        np.minimum(y0f, h - 1, out=y0f)
        xf -= x0          # horizontal weight
        yf -= y0f         # vertical weight
        idx = (y0f.astype(np.int64) + 1) * wp + (x0.astype(np.int64) + 1)
        del x0, y0f
        a = flat.take(idx)
        b = flat.take(idx + 1)
        b -= a
        b *= xf
        a += b            # top row
        idx += wp
        d = flat.take(idx)
        e = flat.take(idx + 1)
        e -= d
        e *= xf
        d += e            # bottom row
        d -= a
        d *= yf
        a += d            # ink fraction
        a *= inkg - paper
        a += paper
        if p.noise > 0:
            a += rng.standard_normal(a.shape, dtype=np.float32) * np.float32(p.noise)
        np.rint(a, out=a)
        np.clip(a, 0, 255, out=a)
        scan[y0:y1] = a
    return scan


def simulate(ink, p):
    ss = np.random.SeedSequence(p.seed)
    speck_rng, noise_rng = [np.random.default_rng(x) for x in ss.spawn(2)]
    printed = print_page(ink, p, speck_rng)
    scan = scan_page(printed, p, noise_rng)
    k = p.quarter % 4
    if k:
        scan = np.ascontiguousarray(np.rot90(scan, k))
    return scan


# ---------------------------------------------------------------- command line

def parse_args(argv):
    ap = argparse.ArgumentParser(
        prog="printscan.py",
        description="Simulate printing a PBM page and scanning it to a grey PGM.")
    ap.add_argument("input", help="marked page, PBM (P1 or P4)")
    ap.add_argument("output", help="grey scan, PGM (P5, maxval 255)")
    ap.add_argument("--model", choices=sorted(MODELS), default="inkjet",
                    help="printer model giving the defaults (default inkjet)")
    ap.add_argument("--ink-sigma", type=float,
                    help="ink spread blur sigma, px (0: no spread)")
    ap.add_argument("--ink-threshold", type=float,
                    help="ink where the spread ink map exceeds this")
    ap.add_argument("--paper", type=float, help="paper grey")
    ap.add_argument("--ink", type=float, help="ink grey")
    ap.add_argument("--specks", type=float,
                    help="chance per paper pixel near ink of a toner speck")
    ap.add_argument("--scan-sigma", type=float,
                    help="scanner blur sigma, px at print resolution")
    ap.add_argument("--noise", type=float, help="sensor noise sigma, grey levels")
    ap.add_argument("--rotate", type=float, default=0.0,
                    help="rotation, degrees counter-clockwise (default 0)")
    ap.add_argument("--scale", type=float, default=1.0,
                    help="scan pixels per page pixel (default 1)")
    ap.add_argument("--shift", type=float, nargs=2, default=[0.0, 0.0],
                    metavar=("DY", "DX"),
                    help="shift of the page on the sheet, scan pixels")
    ap.add_argument("--offset", type=float, nargs=2, default=[0.0, 0.0],
                    metavar=("PY", "PX"),
                    help="further shift of the page on the sheet, in %% of "
                         "the sheet's height and width")
    ap.add_argument("--margin", type=int,
                    help="paper around the placed page, scan pixels "
                         "(default 3%% of the longer scaled side)")
    ap.add_argument("--quarter", type=int, default=0,
                    help="quarter turns counter-clockwise of the scan")
    ap.add_argument("--seed", type=int, default=0, help="random seed (default 0)")
    p = ap.parse_args(argv)
    for key, val in MODELS[p.model].items():
        if getattr(p, key) is None:
            setattr(p, key, val)
    finite = ["ink_sigma", "ink_threshold", "paper", "ink", "specks",
              "scan_sigma", "noise", "rotate", "scale"]
    for key in finite:
        if not math.isfinite(getattr(p, key)):
            ap.error("--%s must be a finite number" % key.replace("_", "-"))
    if not all(math.isfinite(x) for x in p.shift + p.offset):
        ap.error("--shift and --offset must be finite numbers")
    if p.ink_sigma < 0 or p.scan_sigma < 0 or p.noise < 0 or p.specks < 0:
        ap.error("sigmas, noise and specks must not be negative")
    if not 0 <= p.ink_threshold < 1:
        ap.error("--ink-threshold must be in [0, 1)")
    if p.scale <= 0:
        ap.error("--scale must be positive")
    if p.margin is not None and p.margin < 0:
        ap.error("--margin must not be negative")
    if p.seed < 0:
        ap.error("--seed must not be negative")
    return p


def main(argv=None):
    p = parse_args(sys.argv[1:] if argv is None else argv)
    try:
        ink = read_pbm(p.input)
        scan = simulate(ink, p)
        write_pgm(p.output, scan)
    except InputError as e:
        sys.stderr.write("printscan: %s\n" % e)
        return 1
    except MemoryError:
        sys.stderr.write("printscan: out of memory\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
