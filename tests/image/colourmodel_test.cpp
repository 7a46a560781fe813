/*
 * Tests the colour model conversions byte by byte: YCbCr, HSI, the sRGB transfer functions, XYZ
 * and L*a*b*. Fixed cases pin the ends, greys, primaries and clamping. The reference tests write a
 * Python or NumPy script into a scratch directory, run it through the shell, read back its raw
 * bytes or doubles and compare them with the C++ functions one sample at a time. Those tests skip
 * when no interpreter or ImageMagick is found, and the loops that count mismatches stop after ten.
 * The bytes and cores helpers move COR vectors to and from raw files at three bytes per colour.
 */
#include "image/colourmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>
#include "tests/testutil.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Copies the array's raw bytes at three per colour, so the script files line up only if a COR is
// exactly three packed channel bytes.
std::string bytes(const std::vector<COR>& v) { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 3); }

std::vector<COR> cores(const std::string& s) {
  // Integer division drops one or two trailing bytes beyond a multiple of three.
  std::vector<COR> v(s.size() / 3);
  memcpy(static_cast<void*>(v.data()), s.data(), v.size() * 3);
  return v;
}

// Every colour on a grid of step 17, the pure and mixed primaries with all
// levels, and random colours.
std::vector<COR> amostras(int nrand) {
  std::vector<COR> v;
  // Steps of 17 reach 0 through 255 in 16 values, so the grid holds 16^3 = 4096 colours, both ends
  // included.
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17) v.push_back(COR(BYTE(r), BYTE(g), BYTE(b)));
  // For each level x and five fixed levels y, x goes on one channel or on red and green together,
  // with y elsewhere: 256 * 5 * 4 = 5120 colours, most with two equal channels.
  for (int x = 0; x < 256; x++)
    for (int y : {0, 1, 128, 254, 255}) {
      const BYTE a = BYTE(x), c = BYTE(y);
      v.push_back(COR(a, c, c));
      v.push_back(COR(c, a, c));
      v.push_back(COR(c, c, a));
      v.push_back(COR(a, a, c));
    }
  // A fixed seed gives the same sample set, and so the same script input, on every run.
  std::mt19937 rng(12);
  for (int i = 0; i < nrand; i++) v.push_back(COR(BYTE(rng()), BYTE(rng()), BYTE(rng())));
  return v;
}

// Subtracts as int, so the difference of two bytes cannot wrap.
int dist(BYTE a, BYTE b) { return std::abs(int(a) - int(b)); }

}  // namespace

TEST(YCbCr, StudioRangeEnds) {
  EXPECT_EQ(rgb2y(COR(0, 0, 0)), 16);
  EXPECT_EQ(rgb2y(COR(255, 255, 255)), 235);
  for (int x : {0, 1, 77, 128, 200, 255}) {
    const COR grey = COR(BYTE(x), BYTE(x), BYTE(x));
    EXPECT_EQ(rgb2cb(grey), 128) << x;
    EXPECT_EQ(rgb2cr(grey), 128) << x;
  }
  EXPECT_EQ(ycbcr2rgb(COR(16, 128, 128)), COR(0, 0, 0));
  EXPECT_EQ(ycbcr2rgb(COR(235, 128, 128)), COR(255, 255, 255));
  EXPECT_EQ(ycbcr2rgb(COR(0, 0, 0)), COR(0, 136, 0));  // clamped below and above
  EXPECT_EQ(rgb2ycbcr(COR(255, 0, 0)), COR(rgb2y(COR(255, 0, 0)), rgb2cb(COR(255, 0, 0)), rgb2cr(COR(255, 0, 0))));
  // Red lands on Y 16 + 65.738 * 255/256 = 81.48, Cb 128 - 37.945 * 255/256 = 90.2 and Cr 128 +
  // 112.439 * 255/256 = 240.0, rounded to 81, 90 and 240.
  EXPECT_EQ(rgb2ycbcr(COR(255, 0, 0)), COR(81, 90, 240));
  EXPECT_EQ(roundclamp(-0.1), 0);
  // 254.5 goes up to 255 and 2.4999 down to 2, the same results as the script's floor(v + 0.5)
  // after clamping.
  EXPECT_EQ(roundclamp(254.5), 255);
  EXPECT_EQ(roundclamp(255.2), 255);
  EXPECT_EQ(roundclamp(2.4999), 2);
}

TEST(YCbCr, ExactAgainstNumPyOnEveryInput) {
  const std::string python = numpypython();
  if (python.empty()) GTEST_SKIP() << "no NumPy";
  const std::string d = scratchdir();
  // The script builds every byte triple k = r<<16 | g<<8 | b and writes, for each, the forward
  // YCbCr result and, reading the same triple as Y, Cb, Cr, the inverse result, three bytes
  // apiece.
  const std::string py =
      "import numpy as np\n"
      "d='" + d + "'\n"
      "k=np.arange(1<<24,dtype=np.int64)\n"
      "r=(k>>16).astype(np.float64); g=((k>>8)&255).astype(np.float64); b=(k&255).astype(np.float64)\n"
      "def rc(v): return np.where(v<0,0,np.where(v>255,255,np.floor(v+0.5))).astype(np.uint8)\n"
      "f=np.stack([rc(16+(65.738*r+129.057*g+25.064*b)/256),rc(128+(-37.945*r-74.494*g+112.439*b)/256),"
      "rc(128+(112.439*r-94.154*g-18.285*b)/256)],axis=1)\n"
      "f.tofile(d+'/f.u8')\n"
      "y=((k>>16)-16)*256; u=(((k>>8)&255)-128)*256; v=((k&255)-128)*256\n"
      "y=y.astype(np.float64); u=u.astype(np.float64); v=v.astype(np.float64)\n"
      "i=np.stack([rc(0.00454837*y-2.61173e-8*u+0.00623448*v),rc(0.00454837*y-0.00153032*u-0.00317567*v),"
      "rc(0.00454837*y+0.00787982*u-7.12097e-9*v)],axis=1)\n"
      "i.tofile(d+'/i.u8')\n";
  writefile(d + "/y.py", py);
  ASSERT_EQ(runshell(python + " " + d + "/y.py"), 0);
  const std::string f = readfile(d + "/f.u8"), inv = readfile(d + "/i.u8");
  // Three bytes for each of the 2^24 = 16777216 triples.
  ASSERT_EQ(f.size(), size_t(3) << 24);
  ASSERT_EQ(inv.size(), size_t(3) << 24);
  int bad = 0;
  for (int k = 0; k < (1 << 24) && bad < 10; k++) {
    const COR c(BYTE(k >> 16), BYTE(k >> 8), BYTE(k));
    // The same triple goes through both directions, as RGB into rgb2ycbcr and as YCbCr into
    // ycbcr2rgb, to match the two arrays the script wrote.
    const COR a = rgb2ycbcr(c), b = ycbcr2rgb(c);
    const COR fa = COR(BYTE(f[3 * k]), BYTE(f[3 * k + 1]), BYTE(f[3 * k + 2]));
    const COR fb = COR(BYTE(inv[3 * k]), BYTE(inv[3 * k + 1]), BYTE(inv[3 * k + 2]));
    if (a != fa || b != fb) {
      ADD_FAILURE() << "colour " << k;
      bad++;
    }
  }
}

TEST(Hsi, PrimariesGreysAndShift) {
  // Pure red has hue 0, saturation 255 and intensity 1/3 of 255, which is 85.
  EXPECT_EQ(rgb2hsi(COR(255, 0, 0), 0), COR(0, 255, 85));
  EXPECT_EQ(rgb2hsi(COR(0, 255, 0), 0).r, 85);
  // The hue byte is the angle as a fraction of a turn times 255, truncated: green's 1/3 gives 85
  // and blue's 2/3 gives 170.
  EXPECT_EQ(rgb2hsi(COR(0, 0, 255), 0).r, 170);
  EXPECT_EQ(rgb2hsi(COR(0, 0, 0), 0), COR(0, 0, 0));
  for (int x : {1, 100, 255}) {
    const COR h = rgb2hsi(COR(BYTE(x), BYTE(x), BYTE(x)), 0);
    EXPECT_EQ(h.r, 0);
    EXPECT_EQ(h.g, 0);
  }
  // A shift of 1 takes a third of a turn off the hue, so green's 1/3 becomes 0; hsi2rgb with the
  // same shift puts it back.
  const COR g1 = rgb2hsi(COR(0, 255, 0), 1);
  EXPECT_EQ(g1.r, 0);
  const COR back = hsi2rgb(g1, 1);
  // Float rounding on the round trip lets each channel miss by one level.
  EXPECT_LE(back.r, 1);
  EXPECT_GE(back.g, 254);
  EXPECT_LE(back.b, 1);
  EXPECT_EQ(rgb2hsi(COR(255, 0, 0), 1).r, 170);  // 0 - 1/3 wraps once to 2/3
  EXPECT_EQ(rgb2hsi(COR(255, 0, 0), -2).r, 170);  // 0 + 2/3, no wrap needed
  EXPECT_EQ(hsi2rgb(COR(0, 255, 85), 0), COR(255, 0, 0));
  EXPECT_EQ(hsi2rgb(COR(0, 0, 0), 0), COR(0, 0, 0));
  EXPECT_EQ(hsi2rgb(COR(0, 0, 255), 0), COR(255, 255, 255));
}

// Two equal channels put the acos argument at exactly +-1: the hue is that of
// the odd channel or of its opposite, exactly.
TEST(Hsi, TwoEqualChannelsGiveAnExactHue) {
  for (int a = 0; a < 256; a++)
    for (int b = 0; b < 256; b++) {
      if (a == b) continue;
      const BYTE x = BYTE(a), y = BYTE(b);
      // Half a turn of 255 truncates to 127.
      const BYTE want = a > b ? 0 : 127;  // theta 0 or pi
      ASSERT_EQ(rgb2hsi(COR(x, y, y), 0).r, want) << a << " " << b;
      // Green's hue sits a third of a turn further on: 85, or 85 + 127 = 212 on the opposite side;
      // blue's is 170, or 2/3 + 1/2 wrapped to 1/6, which truncates to 42.
      ASSERT_EQ(rgb2hsi(COR(y, x, y), 0).r, a > b ? 85 : 212) << a << " " << b;
      ASSERT_EQ(rgb2hsi(COR(y, y, x), 0).r, a > b ? 170 : 42) << a << " " << b;
    }
}

// The plain reference on the C library's acos, cos and sqrt (Python's math
// module) must give the same bytes.
TEST(Hsi, ExactAgainstTheCLibraryReference) {
  const std::string python = numpypython();
  if (python.empty()) GTEST_SKIP() << "no Python";
  const std::string d = scratchdir();
  // 4096 grid colours and 5120 structured ones, plus 30000 random ones.
  const std::vector<COR> v = amostras(30000);
  writefile(d + "/in.u8", bytes(v));
  // The script recomputes both directions in double, rounding to single precision with f32 at set
  // points; intensity or spread under 1e-5 leaves hue and saturation 0, the acos argument is
  // clamped to [-1, 1], and tobyte sends NaN and negatives to 0 and truncates everything else.
  const std::string py =
      "import math, struct, sys\n"
      "d='" + d + "'\n"
      "def f32(x): return struct.unpack('f', struct.pack('f', x))[0]\n"
      "def tobyte(x): return 0 if not (x >= 0) else (255 if x > 1 else int(x * 255.0))\n"
      "pi2 = 6.283185307179586\n"
      "def fwd(r, g, b, k):\n"
      "  R = f32(r / 255); G = f32(g / 255); B = f32(b / 255)\n"
      "  s = R + G + B; I = s / 3; H = 0.0; S = 0.0\n"
      "  if not (I < 1e-5):\n"
      "    S = 1 - 3 * min(R / s, G / s, B / s)\n"
      "    D = (R - G) * (R - G) + (R - B) * (G - B)\n"
      "    if not (D < 1e-5):\n"
      "      a = max(-1.0, min(1.0, ((2 * R - G - B) / 2) / math.sqrt(D)))\n"
      "      t = math.acos(a)\n"
      "      H = t if B / s <= G / s else pi2 - t\n"
      "  h = H - pi2 * k / 3\n"
      "  hue = h / pi2 if h >= 0 else (h + pi2) / pi2\n"
      "  return (tobyte(f32(hue)), tobyte(f32(S)), tobyte(f32(I)))\n"
      "def back(hh, ss, ii, k):\n"
      "  h = f32(hh / 255) + k / 3\n"
      "  if h > 1: h -= 1\n"
      "  S = f32(ss / 255); I = f32(ii / 255); m = (1 - S) / 3\n"
      "  sec = 0 if h <= 1 / 3 else (1 if h <= 2 / 3 else 2)\n"
      "  h0 = h if sec == 0 else (h - 1 / 3 if sec == 1 else h - 2 / 3)\n"
      "  A = pi2 * h0\n"
      "  X = (1 + S * math.cos(A) / math.cos(1.0471975511965976 - A)) / 3\n"
      "  Y = 1 - X - m\n"
      "  rgb = [(X, Y, m), (m, X, Y), (Y, m, X)][sec]\n"
      "  return tuple(tobyte(f32(3 * I * c)) for c in rgb)\n"
      "src = open(d + '/in.u8', 'rb').read()\n"
      "for k in (0, 1, 2, -1):\n"
      "  o1 = bytearray(); o2 = bytearray()\n"
      "  for i in range(0, len(src), 3):\n"
      "    o1 += bytes(fwd(src[i], src[i + 1], src[i + 2], k))\n"
      "    o2 += bytes(back(src[i], src[i + 1], src[i + 2], k))\n"
      "  open(d + '/f%d.u8' % (k + 1), 'wb').write(o1)\n"
      "  open(d + '/b%d.u8' % (k + 1), 'wb').write(o2)\n";
  writefile(d + "/h.py", py);
  ASSERT_EQ(runshell(python + " " + d + "/h.py"), 0);
  // Shifts 0, 1, 2 and -1 are in the files numbered k + 1, so shift -1 is read from f0 and b0.
  for (int k : {0, 1, 2, -1}) {
    const std::vector<COR> f = cores(readfile(d + "/f" + std::to_string(k + 1) + ".u8"));
    const std::vector<COR> b = cores(readfile(d + "/b" + std::to_string(k + 1) + ".u8"));
    ASSERT_EQ(f.size(), v.size());
    ASSERT_EQ(b.size(), v.size());
    int bad = 0;
    for (size_t i = 0; i < v.size() && bad < 10; i++) {
      if (rgb2hsi(v[i], k) != f[i]) bad++, ADD_FAILURE() << "rgb2hsi k=" << k << " #" << i;
      if (hsi2rgb(v[i], k) != b[i]) bad++, ADD_FAILURE() << "hsi2rgb k=" << k << " #" << i;
    }
  }
}

// ImageMagick's HSI agrees within one level (the hue on its circle).
TEST(Hsi, WithinOneLevelOfImageMagick) {
  if (runshell("command -v convert-im6.q16 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  const std::string d = scratchdir();
  std::vector<COR> v = amostras(20000);
  // Rounds the count down to a multiple of 100 so the samples fill a 100-column image exactly.
  v.resize(v.size() / 100 * 100);
  // A binary PPM header, 100 columns by count/100 rows with maxval 255, ahead of the raw RGB
  // bytes.
  const std::string ppm = "P6\n100 " + std::to_string(v.size() / 100) + "\n255\n";
  writefile(d + "/in.ppm", ppm + bytes(v));
  // -set colorspace sRGB makes ImageMagick write the HSI channels as they are, without converting
  // them back to RGB.
  ASSERT_EQ(runshell("convert-im6.q16 " + d + "/in.ppm -colorspace HSI -set colorspace sRGB -depth 8 rgb:" + d +
                     "/hsi.rgb"),
            0);
  writefile(d + "/in.rgb", bytes(v));
  // The reverse path reads the same raw bytes as HSI and converts them to sRGB, to compare with
  // hsi2rgb.
  ASSERT_EQ(runshell("convert-im6.q16 -size 100x" + std::to_string(v.size() / 100) + " -depth 8 rgb:" + d +
                     "/in.rgb -set colorspace HSI -colorspace sRGB -depth 8 rgb:" + d + "/back.rgb"),
            0);
  const std::vector<COR> h = cores(readfile(d + "/hsi.rgb"));
  ASSERT_EQ(h.size(), v.size());
  int maxh = 0, maxs = 0, maxi = 0;
  for (size_t i = 0; i < v.size(); i++) {
    const COR o = rgb2hsi(v[i], 0);
    const int dh = dist(o.r, h[i].r);
    // min(dh, 256 - dh) takes the shorter way round the hue circle, so 255 against 0 counts as a
    // distance of 1.
    if (o.g != 0 && o.b != 0) maxh = std::max(maxh, std::min(dh, 256 - dh));  // no hue for greys
    maxs = std::max(maxs, dist(o.g, h[i].g));
    maxi = std::max(maxi, dist(o.b, h[i].b));
  }
  EXPECT_LE(maxh, 1);
  EXPECT_LE(maxs, 1);
  EXPECT_LE(maxi, 1);
  const std::vector<COR> b = cores(readfile(d + "/back.rgb"));
  ASSERT_EQ(b.size(), v.size());
  int maxb = 0;
  for (size_t i = 0; i < v.size(); i++) {
    const COR o = hsi2rgb(v[i], 0);
    maxb = std::max({maxb, dist(o.r, b[i].r), dist(o.g, b[i].g), dist(o.b, b[i].b)});
  }
  EXPECT_LE(maxb, 1);
}

TEST(UnitToByte, TruncatesAndSendsNotANumberToZero) {
  // The value times 255 is truncated: 0.999 gives 254.745 and so 254, and anything from 1.0 up
  // gives 255.
  EXPECT_EQ(tobyte(0.999), 254);
  EXPECT_EQ(tobyte(1.0), 255);
  EXPECT_EQ(tobyte(1.5), 255);
  EXPECT_EQ(tobyte(-0.2), 0);
  EXPECT_EQ(tobyte(NaN), 0);
  EXPECT_EQ(tobyte(-NaN), 0);
}

TEST(Srgb, TransferFunctionsInvertEachOther) {
  for (double x : {0.0, 0.001, 0.0031308, 0.004, 0.04045, 0.0405, 0.2, 0.5, 0.9, 1.0}) {
    // The two thresholds meet only to about 3e-8.
    EXPECT_NEAR(lin2srgb(srgb2lin(x)), x, 1e-7) << x;
    EXPECT_NEAR(srgb2lin(lin2srgb(x)), x, 1e-7) << x;
  }
  // At the threshold itself each function takes its linear branch, exactly.
  EXPECT_EQ(srgb2lin(0.04045), 0.04045 / 12.92);
  EXPECT_EQ(lin2srgb(0.0031308), 12.92 * 0.0031308);
  EXPECT_EQ(labf(0.008856), 7.787 * 0.008856 + 0.13793103448275862);
  EXPECT_EQ(labf(1.0), 1.0);
}

TEST(Lab, WhiteBlackAndRoundTrips) {
  // Every linearised channel of white is 1, so XYZ is the sum of each matrix row: 0.412424 +
  // 0.357579 + 0.180464 = 0.950467, and likewise 1.0 and 1.088969.
  const PONTO3 w = rgb2xyz(COR(255, 255, 255));
  EXPECT_NEAR(w.v[0], 0.950467, 1e-12);
  EXPECT_NEAR(w.v[1], 1.0, 1e-12);
  EXPECT_NEAR(w.v[2], 1.088969, 1e-12);
  const PONTO3 lw = rgb2lab(COR(255, 255, 255));
  EXPECT_NEAR(lw.v[0], 100, 1e-9);
  // X and Z of white are not 1, so f(X) and f(Z) differ from f(Y) and a*, b* stay away from 0.
  EXPECT_GT(std::fabs(lw.v[1]) + std::fabs(lw.v[2]), 0.1);  // no reference white
  const PONTO3 lb = rgb2lab(COR(0, 0, 0));
  EXPECT_NEAR(lb.v[0], 0, 1e-12);
  EXPECT_EQ(distlab(COR(10, 200, 30), COR(10, 200, 30)), 0);
  EXPECT_GT(distlab(COR(0, 0, 0), COR(255, 255, 255)), 99);
  int worst = 0;
  // Every fifth level per channel, 52^3 colours, must come back within one level through XYZ and
  // through L*a*b*.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5) {
        const COR c = COR(BYTE(r), BYTE(g), BYTE(b));
        const COR x = xyz2rgb(rgb2xyz(c)), l = lab2rgb(rgb2lab(c));
        worst = std::max({worst, dist(x.r, c.r), dist(x.g, c.g), dist(x.b, c.b), dist(l.r, c.r), dist(l.g, c.g),
                          dist(l.b, c.b)});
      }
  EXPECT_LE(worst, 1);
  const PONTO3 p(0.3, 0.005, 0.7);  // Y in the linear segment
  const PONTO3 q = lab2xyz(xyz2lab(p));
  for (int i = 0; i < 3; i++) EXPECT_NEAR(q.v[i], p.v[i], 1e-3);
}

TEST(Lab, PointsThatAreNotANumberGiveZeroChannels) {
  // A NaN coordinate must send the channels it reaches to 0, in line with tobyte's rule for NaN.
  EXPECT_EQ(xyz2rgb(PONTO3(NaN, 0.5, 0.5)), COR(0, 0, 0));
  const COR c = xyz2rgb(PONTO3(0.5, NaN, 0));
  EXPECT_EQ(c, COR(0, 0, 0));
  EXPECT_EQ(lab2rgb(PONTO3(NaN, 0, 0)), COR(0, 0, 0));
  EXPECT_EQ(lab2rgb(PONTO3(50, NaN, 0)).g, 0);
}

// The XYZ and L*a*b* values and distances to 1e-12 relative of a plain
// reference on the C library's pow.
TEST(Lab, AgreesWithTheCLibraryReference) {
  const std::string python = numpypython();
  if (python.empty()) GTEST_SKIP() << "no Python";
  const std::string d = scratchdir();
  std::vector<COR> v = amostras(3000);
  writefile(d + "/in.u8", bytes(v));
  // For each colour the script writes seven doubles: X, Y, Z, L*, a*, b* and the L*a*b* distance
  // to the previous colour, where cs[-1] wraps to the last one, as (i + size - 1) % size does
  // below.
  const std::string py =
      "import math, struct\n"
      "d='" + d + "'\n"
      "def lin(x): return ((x + 0.055) / 1.055) ** 2.4 if x > 0.04045 else x / 12.92\n"
      "def f(t): return t ** 0.3333333333333333 if t > 0.008856 else 7.787 * t + 0.13793103448275862\n"
      "M = [[0.412424, 0.357579, 0.180464], [0.212656, 0.715158, 0.072186], [0.019332, 0.119193, 0.950444]]\n"
      "def xyz(c):\n"
      "  p = [lin(x / 255) for x in c]\n"
      "  return [M[i][0] * p[0] + M[i][1] * p[1] + M[i][2] * p[2] for i in range(3)]\n"
      "def lab(c):\n"
      "  X, Y, Z = xyz(c)\n"
      "  return [116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))]\n"
      "src = open(d + '/in.u8', 'rb').read()\n"
      "cs = [src[i:i + 3] for i in range(0, len(src), 3)]\n"
      "out = []\n"
      "for i, c in enumerate(cs):\n"
      "  a = lab(c); b = lab(cs[i - 1])\n"
      "  out += xyz(c) + a + [math.sqrt(sum((a[j] - b[j]) ** 2 for j in range(3)))]\n"
      "open(d + '/out.f64', 'wb').write(struct.pack('%dd' % len(out), *out))\n";
  writefile(d + "/l.py", py);
  ASSERT_EQ(runshell(python + " " + d + "/l.py"), 0);
  const std::string s = readfile(d + "/out.f64");
  ASSERT_EQ(s.size(), v.size() * 7 * sizeof(double));
  std::vector<double> o(v.size() * 7);
  memcpy(o.data(), s.data(), s.size());
  // The tolerance is relative above magnitude 1 and absolute 1e-12 below it, so values near zero,
  // such as black's L*, can still match.
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); };
  int bad = 0;
  for (size_t i = 0; i < v.size() && bad < 10; i++) {
    const PONTO3 x = rgb2xyz(v[i]), l = rgb2lab(v[i]);
    const double dl = distlab(v[i], v[(i + v.size() - 1) % v.size()]);
    const double* r = &o[7 * i];
    const bool ok = near(x.v[0], r[0]) && near(x.v[1], r[1]) && near(x.v[2], r[2]) && near(l.v[0], r[3]) &&
                    near(l.v[1], r[4]) && near(l.v[2], r[5]) && near(dl, r[6]);
    if (!ok) bad++, ADD_FAILURE() << "colour #" << i;
  }
}
