// The sign road through both programs, on the sample pages and on small
// fixtures; images are checked through netpbm's own BMP reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/textfiles.h"
#include "image/image.h"
#include "tests/testutil.h"
#include "watermark/plan.h"
#include "watermark/settings.h"

// From sign_test.cpp.
IMGBIN refsign(const IMGBIN& a, const VETORBIT& bits, int tamegpos, int tamegneg, int tamfuropos,
               int tamfuroneg, int semente, std::string& out, IMGBIN* centres);

namespace {

// A raw PBM (1 = black) as an IMGBIN (1 = white); 0 x 0 on a malformed file.
IMGBIN parsepbm(const std::string& d) {
  // skip passes whitespace and # comments; num then reads one decimal field and gives 0 when there
  // are no digits.
  size_t p = 0;
  auto skip = [&] {
    while (p < d.size()) {
      if (d[p] == '#')
        while (p < d.size() && d[p] != '\n') p++;
      else if (isspace((unsigned char)d[p]))
        p++;
      else
        break;
    }
  };
  auto num = [&] {
    skip();
    int v = 0;
    while (p < d.size() && isdigit((unsigned char)d[p])) v = 10 * v + (d[p++] - '0');
    return v;
  };
  if (d.compare(0, 2, "P4") != 0) return IMGBIN();
  p = 2;
  const int w = num(), h = num();
  // A single whitespace byte separates the height from the packed rows.
  p++;
  // Rows are padded to whole bytes: a width of 10 uses 2 bytes per row.
  const size_t rb = size_t(w + 7) / 8;
  // A file too short for h rows gives an empty image, not a partial one.
  if (d.size() < p + rb * h) return IMGBIN();
  IMGBIN a(h, w, true);
  for (int l = 0; l < h; l++) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(d.data() + p + rb * l);
    for (size_t b = 0; b < rb; b++) {
      // PBM bits are 1 for black, most significant first. After inversion, 0xFF is eight white
      // pixels and is skipped because the image starts white. The k bound keeps padding bits past
      // w from being read.
      const uint8_t x = uint8_t(~row[b]);
      if (x == 0xFF) continue;
      for (int k = 0; k < 8 && int(8 * b) + k < w; k++)
        if (!((x >> (7 - k)) & 1)) a(l, int(8 * b) + k) = false;
    }
  }
  return a;
}

IMGBIN readbmp(const std::string& path) {
  const std::string dir = scratchdir();
  // The BMP goes through bmptopnm into a fixed scratch file. A failed conversion, or output that
  // is not raw PBM, gives a 0 x 0 image.
  if (runshell("bmptopnm '" + path + "' > " + dir + "/x.pbm 2>/dev/null") != 0) return IMGBIN();
  return parsepbm(readfile(dir + "/x.pbm"));
}

bool sameimage(const IMGBIN& x, const IMGBIN& y) {
  if (x.nl != y.nl || x.nc != y.nc) return false;
  for (int l = 0; l < x.nl; l++)
    for (int k = 0; k < x.nwl; k++) {
      uint32_t m = ~0u;
      // The last word of a row holds its nc & 31 live columns in the high bits, and the mask drops
      // the padding: nc = 1060 keeps the top 4 bits.
      if (k == x.nwl - 1 && (x.nc & 31)) m <<= 32 - (x.nc & 31);
      if ((x.lin[l][k] ^ y.lin[l][k]) & m) return false;
    }
  return true;
}

VETORBIT withheader(const VETORBIT& p) {
  // Same layout as the sign test's header: bit i of the payload length at index i, then the
  // payload bits unchanged.
  VETORBIT v(p.n + 16);
  for (int i = 0; i < 16; i++) v(i) = ((p.n >> i) & 1) != 0;
  for (int k = 0; k < p.n; k++) v(16 + k) = p(k);
  return v;
}

std::string vetfile(const std::string& dir, const std::string& name, int n, const std::string& bits = "") {
  // The file holds the count, a blank line, then n space-separated bits taken from bits and padded
  // with 0.
  std::string s = std::to_string(n) + "\n\n";
  for (int i = 0; i < n; i++) s += i < int(bits.size()) ? bits.substr(i, 1) + " " : "0 ";
  writefile(dir + "/" + name, s);
  return dir + "/" + name;
}

std::string gunzip(const std::string& dir, const std::string& name) {
  const std::string out = dir + "/" + name;
  // A failed gunzip is recorded as a test failure, but the path is still returned.
  EXPECT_EQ(runshell("gunzip -c '" + srcpath("samples/" + name + ".gz") + "' > '" + out + "'"), 0);
  return out;
}

const char* progs[] = {"VornJet", "VornBeam"};

struct RoadCase {
  const char* name;
  const char* page;
  const char* cmd;
  std::vector<std::string> numbers;
};

void PrintTo(const RoadCase& k, std::ostream* os) { *os << k.name; }

class SignRoadTest : public testing::TestWithParam<RoadCase> {};

// Both programs write the reference image, byte for byte the same, on every run.
TEST_P(SignRoadTest, SamplePage) {
  const RoadCase rc = GetParam();
  const std::string dir = scratchdir();
  const std::string pg = gunzip(dir, rc.page);
  const std::string vet = srcpath("samples/payload.vet");

  // These are the defaults for tamegpos, tamegneg, tamfuropos, tamfuroneg and semente. The case's
  // numbers replace the leading ones in the order they follow the file names on the command line.
  int num[5] = {9, 12, 3, 2, sementedefault};
  for (size_t i = 0; i < rc.numbers.size(); i++) num[i] = std::stoi(rc.numbers[i]);
  // The second character of the command is the preset digit.
  setpreset(rc.cmd[1]);
  VETORBIT payload;
  le(payload, vet);
  ASSERT_EQ(payload.n, 264);
  IMGBIN doc = parsepbm(readfile(pg));
  ASSERT_GT(doc.nl, 0);
  std::string want;
  // The reference gets the payload with its 16-bit length header, and its expected output follows
  // the free-bit note that the programs print first.
  IMGBIN ref = refsign(doc, withheader(payload), num[0], num[1], num[2], num[3], num[4], want, nullptr);
  want = "Nota: Numero de bits livres inserivel=" + std::to_string(nfreebits) + "\n" + want;

  std::string first;
  // Each program runs twice. The first output is decoded and compared with the reference, and the
  // other three runs must match it byte for byte.
  for (const char* prog : progs)
    for (int run = 0; run < 2; run++) {
      const std::string out = dir + "/" + prog + std::to_string(run) + ".bmp";
      std::vector<std::string> args = {rc.cmd, pg, vet, out};
      args.insert(args.end(), rc.numbers.begin(), rc.numbers.end());
      RunResult r = runprog(prog, args, dir);
      ASSERT_EQ(r.status, 0) << prog << ": " << r.err;
      EXPECT_EQ(r.out, want) << prog;
      EXPECT_EQ(r.err, "");
      const std::string bytes = readfile(out);
      if (first.empty()) {
        first = bytes;
        EXPECT_TRUE(sameimage(readbmp(out), ref));
      } else {
        EXPECT_TRUE(bytes == first) << prog << " run " << run;
      }
    }
  EXPECT_FALSE(std::ifstream(dir + "/_s01.bmp").good());  // silent mode writes no debug image
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SignRoadTest,
    testing::Values(RoadCase{"page300preset2", "page300.pbm", "s2s", {}},
                    RoadCase{"page300preset4", "page300.pbm", "S4S", {"7", "10", "3", "2", "777"}},
                    RoadCase{"page300numbers", "page300.pbm", "s2s", {"5", "8", "1", "4"}},
                    RoadCase{"page600preset4", "page600.pbm", "s4s", {}}),
    [](const testing::TestParamInfo<RoadCase>& i) { return std::string(i.param.name); });

// Debug mode writes the plan and the hole centres into the working folder; a
// one-bit payload puts the header 1, 0, ..., 0 in front of it.
TEST(SignRoadTest, DebugImages) {
  const std::string dir = scratchdir();
  const std::string pg = gunzip(dir, "page300.pbm");
  const std::string vet = vetfile(dir, "one.vet", 1, "1");
  for (const char* prog : progs) {
    // The d in the command turns debug mode on, and 4242 is the key.
    RunResult r = runprog(prog, {"s2d", pg, vet, dir + "/m.bmp", "9", "12", "3", "2", "4242"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;

    setpreset('2');
    // A one-bit payload of 1: the header holds count 1 at index 0, and the payload bit sits at
    // index 16 of 17.
    VETORBIT bits(17, false);
    bits(0) = true;
    bits(16) = true;
    // _s01.bmp must hold the plan for these bits and this key.
    EXPECT_TRUE(sameimage(readbmp(dir + "/_s01.bmp"), makeplan(bits, 4242))) << prog;

    std::string want;
    IMGBIN centres;
    IMGBIN ref = refsign(parsepbm(readfile(pg)), bits, 9, 12, 3, 2, 4242, want, &centres);
    // 268 is the free-bit note under preset 2, the same as note2 below.
    EXPECT_EQ(r.out, "Nota: Numero de bits livres inserivel=268\n" + want);
    // _s02.bmp must equal the white image with a black pixel at each hole centre.
    EXPECT_TRUE(sameimage(readbmp(dir + "/_s02.bmp"), centres)) << prog;
    EXPECT_TRUE(sameimage(readbmp(dir + "/m.bmp"), ref)) << prog;
    // Removing the debug images makes the second program's run produce its own.
    remove((dir + "/_s01.bmp").c_str());
    remove((dir + "/_s02.bmp").c_str());
  }
}

// A PBM test page: white, or with a black square in the middle.
std::string pbm(const std::string& dir, const std::string& name, int w, int h) {
  const std::string p = dir + "/" + name;
  // pbmmake -white makes an all-white page w columns wide and h rows tall, so narrow.pbm is 1023
  // wide and short.pbm 1023 tall.
  EXPECT_EQ(runshell("pbmmake -white " + std::to_string(w) + " " + std::to_string(h) + " > '" + p + "'"), 0);
  return p;
}

struct ErrCase {
  const char* name;
  std::vector<std::string> args;  // @ is the scratch folder; page.pbm is 2550 x 3300
  int status;
  std::string outtail;  // what standard output ends with
  std::string err;      // standard error starts with
};

void PrintTo(const ErrCase& k, std::ostream* os) { *os << k.name; }

class SignRoadErrTest : public testing::TestWithParam<ErrCase> {};

TEST_P(SignRoadErrTest, Fails) {
  const ErrCase ec = GetParam();
  const std::string dir = scratchdir();
  // Every case gets every fixture. full.bmp links to /dev/full, where writes fail for lack of
  // space.
  gunzip(dir, "page300.pbm");
  pbm(dir, "white600.pbm", 600, 600);
  pbm(dir, "narrow.pbm", 1023, 3000);
  pbm(dir, "short.pbm", 3000, 1023);
  vetfile(dir, "p0.vet", 0);
  vetfile(dir, "p1370.vet", 1370);
  vetfile(dir, "p1371.vet", 1371);
  vetfile(dir, "p65535.vet", 65535);
  vetfile(dir, "p65536.vet", 65536);
  // A count of -5 with no bits after it.
  writefile(dir + "/neg.vet", "-5\n\n");
  ASSERT_EQ(symlink("/dev/full", (dir + "/full.bmp").c_str()), 0);
  std::vector<std::string> args;
  for (std::string a : ec.args) {
    // Only the first @ is replaced by the scratch folder.
    if (a.find('@') != std::string::npos) a.replace(a.find('@'), 1, dir);
    args.push_back(a);
  }
  for (const char* prog : progs) {
    RunResult r = runprog(prog, args, dir);
    EXPECT_EQ(r.status, ec.status) << prog << ": " << r.err;
    // Only the tail of standard output and the start of standard error are compared, so a case
    // need not spell out the whole run.
    ASSERT_GE(r.out.size(), ec.outtail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - ec.outtail.size()), ec.outtail) << prog;
    std::string err = ec.err;
    if (err.find('@') != std::string::npos) err.replace(err.find('@'), 1, dir);
    EXPECT_EQ(r.err.substr(0, err.size()), err) << prog;
  }
}

// Free-bit notes for preset 2 and preset 4.
const std::string note2 = "Nota: Numero de bits livres inserivel=268\n";
const std::string note4 = "Nota: Numero de bits livres inserivel=1370\n";

// 1370 bits fit under preset 4 and 1371 exceed them, while 65536 does not fit the 16-bit header.
// failall sets tamegpos to 0, which protects every white pixel of a white page. The write cases
// print the hole counts first, so they fail only when the image is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignRoadErrTest,
    testing::Values(
        ErrCase{"emptypayload", {"s2s", "@/page300.pbm", "@/p0.vet", "@/o.bmp"}, 0, "pos (br/pt)=2\n", ""},
        ErrCase{"fullpayload", {"s4s", "@/page300.pbm", "@/p1370.vet", "@/o.pbm"}, 0, "\n", ""},
        ErrCase{"toolong",
                {"s4s", "@/page300.pbm", "@/p1371.vet", "@/o.bmp"},
                1,
                note4 + "#bits livres=1370 bits.n-16=1371\n",
                "Erro: Excesso de bits. Diminua #bits ou redimensione o sistema. \n"},
        ErrCase{"longestheader",
                {"s4s", "@/page300.pbm", "@/p65535.vet", "@/o.bmp"},
                1,
                "bits.n-16=65535\n",
                "Erro: Excesso de bits"},
        ErrCase{"header16bits", {"s4s", "@/page300.pbm", "@/p65536.vet", "@/o.bmp"}, 1, note4,
                "Erro: Numero de bits muito grande \n"},
        ErrCase{"negativecount", {"s2s", "@/page300.pbm", "@/neg.vet", "@/o.bmp"}, 1, note2,
                "Erro VETORBIT::operator() - Indice invalido \n"},
        ErrCase{"narrow", {"s4s", "@/narrow.pbm", "@/p0.vet", "@/o.bmp"}, 1, note4,
                "Erro: Imagem menor que o tamanho canonico \n"},
        ErrCase{"short", {"s4s", "@/short.pbm", "@/p0.vet", "@/o.bmp"}, 1, note4,
                "Erro: Imagem menor que o tamanho canonico \n"},
        ErrCase{"failall",
                {"s2s", "@/white600.pbm", "@/p0.vet", "@/o.bmp", "0", "12"},
                1,
                "Um pixel de perm tem dimensao tambkl=1 tambkc=1\nNao consegui colocar 200.000000% dos furos.\n",
                "Erro: Taxa de falha muito alta. Redimensione o sistema \n"},
        ErrCase{"writefull", {"s2s", "@/white600.pbm", "@/p0.vet", "@/full.bmp"}, 1,
                "neg (pt/br)=3072   pos (br/pt)=0\n", "Erro"},
        ErrCase{"writenodir", {"s2s", "@/white600.pbm", "@/p0.vet", "@/nodir/o.bmp"}, 1,
                "neg (pt/br)=3072   pos (br/pt)=0\n", "Erro"},
        ErrCase{"badext", {"s2s", "@/white600.pbm", "@/p0.vet", "@/o.tga"}, 1,
                "neg (pt/br)=3072   pos (br/pt)=0\n",
                "@/o.tga  Erro: IMGBIN deve ser impresso em formato BMP ou TXT (MAT) ou PBM\n"}),
    [](const testing::TestParamInfo<ErrCase>& i) { return std::string(i.param.name); });

}  // namespace
