// Cross-checks with OpenCV and netpbm: cv::line and ppmdraw give the rule's
// pixels on every line without a half-way tie; cv::fillPoly equals the fill
// on axis-aligned polygons. The reference program is built from tests/draw/cvref.cpp.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "draw/pens.h"
#include "draw/polyfill.h"
#include "image/formats/dispatch.h"
#include "tests/draw/drawtest.h"
#include "tests/testutil.h"

namespace {

// Runs the OpenCV reference on the commands; empty when it cannot be built.
// The program is built once into the build folder (renamed into place, so
// that test processes running side by side never see half a file).
std::vector<std::string> opencv(const std::string& cmds) {
  const std::string dir = scratchdir(), prog = binpath("draw_cvref"), src = srcpath("tests/draw/cvref.cpp");
  if (runshell("test '" + prog + "' -nt '" + src + "'") != 0) {
    if (runshell("pkg-config --exists opencv4") != 0) return {};
    if (runshell("c++ -O1 -std=c++17 '" + src + "' -o '" + dir + "/cvref' $(pkg-config --cflags --libs opencv4) " +
                 "2>/dev/null && mv -f '" + dir + "/cvref' '" + prog + "'") != 0)
      return {};
  }
  std::vector<std::string> out;
  writefile(dir + "/in.txt", cmds);
  if (runshell("'" + prog + "' < '" + dir + "/in.txt' > '" + dir + "/out.txt'") != 0) return out;
  std::istringstream in(readfile(dir + "/out.txt"));
  std::string s;
  while (in >> s) out.push_back(s);
  return out;
}

// The command that fills the polygon v.
void polycmd(std::ostringstream& cmds, const std::vector<PONTOI2>& v) {
  cmds << "P " << v.size();
  for (auto& p : v) cmds << " " << p.l << " " << p.c;
  cmds << "\n";
}

PIXSET canvas(const std::string& s) {
  PIXSET r;
  for (size_t i = 0; i < s.size(); i++)
    if (s[i] == '1') r.insert({int64_t(i / 64), int64_t(i % 64)});
  return r;
}

// Whether some pixel of the line lies exactly half-way between two.
bool hastie(int l1, int c1, int l2, int c2) {
  int64_t D = std::llabs(c2 - c1), d = std::llabs(l2 - l1);
  if (D < d) std::swap(D, d);
  for (int64_t k = 1; k < D; k++)
    if ((2 * k * d) % (2 * D) == D) return true;
  return false;
}

TEST(DrawPeers, OpenCVLinesWithoutTiesAgree) {
  std::mt19937 rng(21);
  std::uniform_int_distribution<int> u(0, 63);
  std::vector<std::vector<int>> lines;
  std::ostringstream cmds;
  while (lines.size() < 1500) {
    const int l1 = u(rng), c1 = u(rng), l2 = u(rng), c2 = u(rng);
    if (hastie(l1, c1, l2, c2)) continue;
    lines.push_back({l1, c1, l2, c2});
    cmds << "L " << l1 << " " << c1 << " " << l2 << " " << c2 << "\n";
  }
  const std::vector<std::string> ref = opencv(cmds.str());
  if (ref.empty()) GTEST_SKIP() << "OpenCV development files not found";
  ASSERT_EQ(ref.size(), lines.size());
  for (size_t i = 0; i < lines.size(); i++) {
    const auto& v = lines[i];
    IMGGRY g(64, 64, 0);
    line(g, v[0], v[1], v[2], v[3], 255, 1);
    ASSERT_EQ(pixelsof(g), canvas(ref[i])) << v[0] << "," << v[1] << " " << v[2] << "," << v[3];
  }
}

// netpbm's ppmdraw agrees too: 200 lines, each in its own 64-row band of
// one tall canvas (the rule does not change under translation).
TEST(DrawPeers, NetpbmLinesWithoutTiesAgree) {
  if (runshell("command -v ppmdraw ppmmake ppmtopgm >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs netpbm";
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> u(0, 63);
  const int nlines = 200;
  std::vector<std::vector<int>> lines;
  std::ostringstream script;
  script << "setcolor black;";
  while (int(lines.size()) < nlines) {
    const int l1 = u(rng), c1 = u(rng), l2 = u(rng), c2 = u(rng);
    if (hastie(l1, c1, l2, c2)) continue;
    const int b = 64 * int(lines.size());
    lines.push_back({l1, c1, l2, c2});
    script << " line " << c1 << " " << b + l1 << " " << c2 << " " << b + l2 << ";";
  }
  const std::string d = scratchdir();
  writefile(d + "/s.txt", script.str());
  ASSERT_EQ(runshell("ppmmake white 64 " + std::to_string(64 * nlines) + " | ppmdraw -scriptfile " + d +
                     "/s.txt | ppmtopgm > " + d + "/l.pgm"),
            0);
  IMGGRY ref;
  LeArq(ref, d + "/l.pgm");
  ASSERT_EQ(ref.nl, 64 * nlines);
  IMGGRY g(64 * nlines, 64, 255);
  for (int i = 0; i < nlines; i++) {
    const auto& v = lines[size_t(i)];
    line(g, 64 * i + v[0], v[1], 64 * i + v[2], v[3], 0, 1);
  }
  EXPECT_EQ(pixelsof(g, 0), pixelsof(ref, 0));
}

TEST(DrawPeers, OpenCVAxisAlignedPolygonsAgree) {
  std::mt19937 rng(22);
  std::vector<std::vector<PONTOI2>> polys;
  std::ostringstream cmds;
  for (int t = 0; t < 200; t++) {
    std::vector<int> xs, tops;
    std::vector<PONTOI2> v = histogram(rng, 55, 50, xs, tops);  // possibly flipped and turned
    if (rng() % 2)
      for (auto& p : v) p.l = 60 - p.l;
    if (rng() % 2)
      for (auto& p : v) std::swap(p.l, p.c);
    polys.push_back(v);
    polycmd(cmds, v);
  }
  const std::vector<std::string> ref = opencv(cmds.str());
  if (ref.empty()) GTEST_SKIP() << "OpenCV development files not found";
  ASSERT_EQ(ref.size(), polys.size());
  for (size_t i = 0; i < polys.size(); i++) {
    IMGGRY g(64, 64, 0);
    fillpoly(g, tovetor(polys[i]), 255);
    ASSERT_EQ(pixelsof(g), canvas(ref[i])) << i;
  }
}

// Elsewhere the two fills differ only next to the outline.
TEST(DrawPeers, OpenCVPolygonsDifferOnlyNextToTheOutline) {
  std::mt19937 rng(24);
  std::uniform_int_distribution<int> u(2, 61);
  std::vector<std::vector<PONTOI2>> polys;
  std::ostringstream cmds;
  for (int t = 0; t < 300; t++) {
    std::vector<PONTOI2> v(3 + rng() % 8);
    for (auto& p : v) p = PONTOI2(u(rng), u(rng));
    polys.push_back(v);
    polycmd(cmds, v);
  }
  const std::vector<std::string> ref = opencv(cmds.str());
  if (ref.empty()) GTEST_SKIP() << "OpenCV development files not found";
  ASSERT_EQ(ref.size(), polys.size());
  int same = 0;
  for (size_t i = 0; i < polys.size(); i++) {
    const auto& v = polys[i];
    PIXSET outline;
    for (size_t k = 0; k < v.size(); k++) {
      const PONTOI2 b = v[(k + 1) % v.size()];
      for (auto& q : refline(v[k].l, v[k].c, b.l, b.c)) outline.insert(q);
    }
    IMGGRY g(64, 64, 0);
    fillpoly(g, tovetor(v), 255);
    const PIXSET ours = pixelsof(g), theirs = canvas(ref[i]);
    same += ours == theirs;
    for (const PIXSET* a : {&ours, &theirs})
      for (auto& q : *a) {
        if ((a == &ours ? theirs : ours).count(q)) continue;
        bool near = false;
        for (int dl = -1; dl <= 1 && !near; dl++)
          for (int dc = -1; dc <= 1 && !near; dc++) near = outline.count({q.first + dl, q.second + dc}) > 0;
        ASSERT_TRUE(near) << i << ": " << q.first << "," << q.second;
      }
  }
  EXPECT_GT(same, 0);
}

}  // namespace
