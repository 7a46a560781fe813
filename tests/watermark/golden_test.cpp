// Verify's outputs pinned byte for byte: both programs on simulated scans
// (300-dpi pages, two needing all four quarter-turn tries, one with a key
// whose synchronisation pattern is off-centre, one 600-dpi page) compared with the standard output, the
// ".vet" file or the error kept in tests/watermark/golden, and one debug run per
// program whose images are compared by their MD5 sums. Speed work on verify
// must leave every one of them unchanged.
//
// After an intended change of an output, QUILLMAR_GOLDEN_UPDATE=1 rewrites
// the expected files from the current programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/watermark/verifyutil.h"

namespace {

bool atualiza() {
  const char* e = getenv("QUILLMAR_GOLDEN_UPDATE");
  return e && *e && std::string(e) != "0";
}

std::string golden(const std::string& nome) { return srcpath("tests/watermark/golden/" + nome); }

// Compares got with the expected file (or writes it when updating).
void confere(const std::string& nome, const std::string& got) {
  if (atualiza()) {
    writefile(golden(nome), got);
    return;
  }
  ASSERT_EQ(runshell("test -r '" + golden(nome) + "'"), 0) << "missing expected file " << nome;
  EXPECT_EQ(got, readfile(golden(nome))) << nome;
}

struct GOLDCASE {
  const char* prog;
  const char* model;
  E2ECASE e2e;
};

void PrintTo(const GOLDCASE& k, std::ostream* os) { *os << k.e2e.name; }

class GoldenVerify : public testing::TestWithParam<GOLDCASE> {};

TEST_P(GoldenVerify, OutputsUnchanged) {
  const GOLDCASE& k = GetParam();
  bool ok;
  std::string dir;
  const RunResult r = e2erun(k.prog, k.model, k.e2e, ok, &dir);
  const std::string nome = k.e2e.name;
  confere(nome + ".out", r.out);
  if (*k.e2e.erro) {
    confere(nome + ".err", r.err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(runshell("test -e '" + dir + "/out.vet'"), 1);
  } else {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(ok);
    confere(nome + ".vet", readfile(dir + "/out.vet"));
  }
}

const GOLDCASE casos[] = {
    {"VornJet", "inkjet", {"Jet300Undistorted", '2', {}, false}},
    {"VornJet", "inkjet", {"Jet300Quarter1FourTries", '2', {"--rotate", "-0.5", "--quarter", "1"}, false}},
    {"VornJet", "inkjet", {"Jet300Rotate1_2Scale0_97Jpeg90", '2', {"--rotate", "1.2", "--scale", "0.97"}, true}},
    // Key 33's blurred synchronisation pattern has unequal extremes.
    {"VornJet", "inkjet", {"Jet300Key33", '2', {}, false, "", 33}},
    {"VornBeam", "laser", {"Beam300RotateMinus1_2", '2', {"--rotate", "-1.2"}, false}},
    {"VornBeam", "laser", {"Beam300Scale1_03Quarter1FourTries", '2', {"--scale", "1.03", "--quarter", "1"}, false}},
    {"VornJet", "inkjet", {"Jet600Rotate0_5", '4', {"--rotate", "0.5"}, false}},
};

INSTANTIATE_TEST_SUITE_P(Scans, GoldenVerify, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<GOLDCASE>& i) { return std::string(i.param.e2e.name); });

// The debug images of the clean 300-dpi page, by their MD5 sums, and what
// the debug run printed.
class GoldenDebug : public testing::TestWithParam<const char*> {};

TEST_P(GoldenDebug, ImagesUnchanged) {
  const std::string prog = GetParam();
  RunResult r;
  const std::string dir = debugverify(prog, r);
  confere(prog + "Debug.out", r.out);
  confere(prog + "Debug.vet", readfile(dir + "/out.vet"));
  ASSERT_EQ(runshell("cd '" + dir + "' && md5sum _v01.bmp _v02.bmp _v04.bmp _v05.tga _v07.tga _v08.tga _v11.tga " +
                     "_v12.tga _v12b.tga _v13.tga _v14.tga _v15.tga _v16.tga > sums.md5"),
            0);
  confere(prog + "Debug.md5", readfile(dir + "/sums.md5"));
}

INSTANTIATE_TEST_SUITE_P(Programs, GoldenDebug, testing::Values("VornJet", "VornBeam"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
