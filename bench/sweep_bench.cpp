// Verify sweep over keys, presets, programs and quarter turns, printing
// failure counts (not a timing benchmark; not run in CI).
//
// For every preset, page and key the page is signed with that key and printed
// and scanned once per printer model by the simulator (mild: 0.5 degree,
// noise 3); the scan is then turned by 0..3 quarter turns and verified by the
// program of that model, VornJet for inkjet and VornBeam for laser. Each run
// ends in one class:
//   ok      every payload bit back, no warning
//   aviso   every bit back, with "Cuidado"
//   errado  exit 0 but some bit differs: a misread reported as success
//   sinc    "Erro: Sincronizacao de translacao"
//   cabec   "Erro: O numero de bits pode ter sido lido com erro."
//   autoc   "Erro: Ha coeficiente auto-corr < mincorr"
//   outro   any other ending
// and "giro" counts the runs that synchronised in a try other than the one
// of their turn (a wrong quarter turn accepted).
//
// Options:
//   --bin DIR     the programs (default: this build folder)
//   --keys A-B,C  keys A..B and C (default 1-200); --step K takes every
//                 K-th key of each range
//   --presets 24  presets to run (default "24")
//   --models inkjet,laser
//   --turns 0123  quarter turns (default all four)
//   --jobs N      parallel runs (default 4)
//   --cache DIR   signed pages and scans, kept between sweeps
//                 (default /tmp/quillmar-sweep)
//   --page2 F, --page4 F  pages of the presets (default the samples; a page
//                 may be given several times, comma-separated)
//   --sim "FLAGS" simulator flags (default "--rotate 0.5 --noise 3")
//   --base DIR    also run the programs of DIR (an older build) on every
//                 scan and turn, tally them apart, and count the runs that
//                 both end well and whose output (console and ".vet") differs
//   --trace 1     instead of running the programs: in process, with the
//                 inkjet settings, on the unturned inkjet scans, the share of
//                 synchronisation slots that read the key's values in every
//                 try that passes the correlation gates (right try 0 and
//                 wrong tries 1..3) and in every wrong try read at its
//                 highest correlation peak (forced), and the share of filler
//                 slots off in the right try and for counts one header bit
//                 off; the figures behind the two thresholds
//
// Calibration of the weak-read warning (verify warns "Cuidado: Alguns bits
// podem estar errados" when its weakest bit, the "Menor coef-corr" figure,
// is below the program's weakcoef):
//   --calib N     instead of the key ranges: N scans, each with a random key
//                 in 1000..100000 and its own random conditions, drawn from
//                 --seed S (default 1): the printer model; the payload (the
//                 sample or random bits filling the preset); the page off the
//                 scan's centre along the height and along the width (in % of
//                 the scan's size, either sign; half of them 2..4 %, the rest
//                 0..2 %); the scale (scan pixels per page pixel; 30 % in
//                 0.5..0.7, 25 % in 1.05..1.35, 15 % in 1.7..2, the rest
//                 anywhere in 0.5..2); mild (noise 3, angle within 0.5
//                 degree) or noisy (noise 6..12, angle within 1.5 degrees).
//                 The presets of --presets take turns. Every turn of every
//                 scan is verified by both programs; --sim is not used.
//   --records F   write one line per run to F: the conditions, the class,
//                 the exit status, the "Menor coef-corr" figure, whether
//                 "Cuidado" was printed and the number of wrong bits
//   --keepscans 1 keep the calibration scans in the cache (default: each is
//                 removed once its runs are done; the signed pages stay)
//   --evaluate F  run nothing: read the records of F (several files may be
//                 given, comma-separated) and print, per program and preset,
//                 the "Menor coef-corr" distribution of exact reads and of
//                 misreads, and for each threshold of --thresholds (default
//                 0.1,0.15,0.2,0.25,0.27,0.3,0.33,0.36,0.4) the silent
//                 misreads (exit 0, some bit wrong, no "Cuidado") and the
//                 warnings on exact reads that the threshold would give. A
//                 run counts as warned at threshold t when it printed
//                 "Cuidado" or its figure is below t; records of a build that
//                 already warns below its own weakcoef are therefore exact
//                 only for t at or above it (calibrate with the programs of a
//                 build without the weak-read warning, through --bin). A
//                 sweep with --records ends with the same evaluation.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/textfiles.h"
#include "core/vetorbit.h"
#include "bench/benchutil.h"
#include "image/formats/formats.h"
#include "process/filters.h"
#include "process/fftcorr.h"
#include "process/flips.h"
#include "process/peaks.h"
#include "process/pixelwise.h"
#include "watermark/plan.h"
#include "watermark/settings.h"
#include "watermark/verify.h"
#include "watermark/verifysync.h"

namespace {

std::string lerarq(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> separa(const std::string& s) {
  std::vector<std::string> r;
  std::stringstream ss(s);
  std::string t;
  while (std::getline(ss, t, ','))
    if (!t.empty()) r.push_back(t);
  return r;
}

struct Opcoes {
  std::string bin = build(), base, cache = "/tmp/quillmar-sweep", presets = "24", turns = "0123";
  std::string sim = "--rotate 0.5 --noise 3";
  std::vector<std::string> models = {"inkjet", "laser"};
  std::map<char, std::vector<std::string>> pages;
  std::vector<std::pair<int, int>> keys = {{1, 200}};  // ranges
  int step = 1, jobs = 4;
  bool trace = false;
  int calib = 0;  // number of calibration scans
  unsigned seed = 1;
  bool keepscans = false;
  std::string records, evaluate;
  std::vector<double> thresholds = {0.1, 0.15, 0.2, 0.25, 0.27, 0.3, 0.33, 0.36, 0.4};
};

struct Job {
  char preset;
  int page;  // index into the preset's pages
  int key;
  std::string model;
  // Calibration scans only: their own conditions and payload.
  bool calib = false;
  bool full = false;      // random payload filling the preset, not the sample
  double dy = 0, dx = 0;  // page centre off the scan's centre, % of its height and width
  double scale = 1, noise = 3, rotate = 0;
};

const char* const classes[] = {"ok", "aviso", "errado", "sinc", "cabec", "autoc", "outro"};
enum { OK, AVISO, ERRADO, SINC, CABEC, AUTOC, OUTRO, NCLASSES };

struct Tally {
  int n[4][NCLASSES] = {};  // by turn
  int giro = 0;
  std::vector<std::string> falhas;  // "key/turn:class"
};

std::mutex trava;
std::map<std::string, Tally> tallies;  // "preset program"
FILE* registo = nullptr;  // --records

// The signed page and the payload file of a calibration scan, without extension.
std::string calibbase(const Opcoes& o, const Job& j) {
  return o.cache + "/c" + std::string(1, j.preset) + "-p" + std::to_string(j.page) + "-k" + std::to_string(j.key) +
         (j.full ? "-full" : "");
}

// The simulator flags of a calibration scan; the offsets are shares of the
// sheet the simulator makes.
std::string simflags(const Job& j) {
  char b[256];
  snprintf(b, sizeof b, "--scale %.4f --rotate %.3f --noise %.2f --offset %.2f %.2f --seed %d", j.scale, j.rotate,
           j.noise, j.dy, j.dx, j.key % 1000);
  return b;
}

// Signs the page with the key (sign is the same in both programs) and makes
// the unturned scan of the model; both cached.
std::string makescan(const Opcoes& o, const Job& j, const std::string& page) {
  std::string base = o.cache + "/" + std::string(1, j.preset) + "-p" + std::to_string(j.page) + "-k" +
                     std::to_string(j.key);
  std::string payload = fonte() + "/samples/payload.vet", sim = o.sim, cond;
  if (j.calib) {
    base = calibbase(o, j);
    if (j.full) payload = base + ".vet";
    sim = simflags(j);
    cond = "-" + std::to_string(std::hash<std::string>()(sim) % 1000000007u);
  }
  const std::string marked = base + ".pbm", scan = base + "-" + j.model + cond + ".pgm";
  if (access(scan.c_str(), R_OK) == 0) return scan;
  const std::string p(1, j.preset);
  const std::string tmp = marked + "." + j.model + cond + ".tmp.pbm";  // both models may sign at once
  if (access(marked.c_str(), R_OK) != 0 &&
      roda("'" + o.bin + "/VornJet' s" + p + "s '" + page + "' '" + payload + "' " + tmp + " 9 12 3 2 " +
           std::to_string(j.key) + " > /dev/null && mv " + tmp + " " + marked) != 0)
    return "";
  if (roda("/usr/bin/python3 '" + fonte() + "/tests/tools/printscan.py' " + marked + " " + scan + ".tmp --model " +
           j.model + " " + sim + " && mv " + scan + ".tmp " + scan) != 0)
    return "";
  return scan;
}

struct Run {
  int c = OUTRO;
  bool giro = false;
  std::string out, vet;
  int status = -1;
  double mincoef = NAN;  // the "Menor coef-corr" figure, when printed
  bool cuidado = false;  // "Cuidado" printed
  int wrong = 0;         // payload bits that differ (a length off counts its difference)
};

// Verifies scan s (turned q quarter turns) with the program of bin in dir.
Run runone(const std::string& bin, const std::string& prog, const Job& j, const std::string& s, int q,
           const std::string& dir, const VETORBIT& want) {
  Run r;
  roda("rm -f " + dir + "/out.vet");
  const int st = roda("cd " + dir + " && '" + bin + "/" + prog + "' v" + std::string(1, j.preset) + "s " + s +
                      " out.vet " + std::to_string(j.key) + " > out.txt 2> err.txt");
  r.out = lerarq(dir + "/out.txt");
  r.status = st;
  r.cuidado = r.out.find("Cuidado") != std::string::npos;
  const size_t m = r.out.find("Menor coef-corr=");
  if (m != std::string::npos) r.mincoef = atof(r.out.c_str() + m + 16);
  const std::string err = lerarq(dir + "/err.txt");
  if (st == 0) {
    VETORBIT got;
    le(got, dir + "/out.vet");
    r.vet = lerarq(dir + "/out.vet");
    r.wrong = std::abs(got.n - want.n);
    for (int i = 0; i < std::min(got.n, want.n); i++) r.wrong += got(i) != want(i);
    r.c = !(got == want) ? ERRADO : (r.cuidado ? AVISO : OK);
  } else if (err.find("Sincronizacao de translacao") != std::string::npos) {
    r.c = SINC;
  } else if (err.find("O numero de bits") != std::string::npos) {
    r.c = CABEC;
  } else if (err.find("auto-corr") != std::string::npos) {
    r.c = AUTOC;
  }
  // The try that synchronised: one "Testando" line per try.
  int tries = 0;
  for (size_t p = r.out.find("Testando"); p != std::string::npos; p = r.out.find("Testando", p + 1)) tries++;
  r.giro = r.out.find("Sincronizei") != std::string::npos && tries - 1 != (4 - q) % 4;
  return r;
}

void tally(const std::string& nome, const Job& j, int q, const Run& r) {
  Tally& t = tallies[nome];
  t.n[q][r.c]++;
  t.giro += r.giro;
  if (r.c != OK || r.giro)
    t.falhas.push_back(std::to_string(j.key) + "/" + std::to_string(q) + ":" + classes[r.c] +
                       (r.giro ? "+giro" : ""));
}

int bothok = 0, differ = 0;
std::vector<std::string> differing;

// One line of --records.
void record(const Job& j, const std::string& prog, int q, int bits, const Run& r) {
  if (!registo) return;
  fprintf(registo, "%s\t%c\t%s\t%d\t%d\t%d\t%.2f\t%.2f\t%.4f\t%.2f\t%.3f\t%s\t%d\t%.6f\t%d\t%d\n", prog.c_str(),
          j.preset, j.model.c_str(), j.key, bits, q, j.dy, j.dx, j.scale, j.noise, j.rotate, classes[r.c], r.status,
          r.mincoef, r.cuidado ? 1 : 0, r.wrong);
  fflush(registo);
}

void runjob(const Opcoes& o, const Job& j, const VETORBIT& sample) {
  const std::string page = o.pages.at(j.preset)[size_t(j.page)];
  const std::string scan = makescan(o, j, page);
  // Calibration scans are verified by both programs; the others by the
  // program of their model.
  std::vector<std::string> progs = {j.model == "laser" ? "VornBeam" : "VornJet"};
  if (j.calib) progs = {"VornJet", "VornBeam"};
  const std::string nome = std::string(1, j.preset) + " " + progs[0] + " p" + std::to_string(j.page);
  if (scan.empty()) {
    fprintf(stderr, "sweep: cannot make the scan of %s key %d\n", nome.c_str(), j.key);
    return;
  }
  VETORBIT want = sample;
  if (j.full) le(want, calibbase(o, j) + ".vet");
  char tmp[] = "/tmp/quillmar-sweep-run-XXXXXX";
  if (!mkdtemp(tmp)) return;
  const std::string dir = tmp;
  IMGGRY g;
  LeArq(g, scan);
  for (int q = 0; q < 4; q++) {
    if (q > 0) g = rot90(g);
    if (o.turns.find(char('0' + q)) == std::string::npos) continue;
    std::string s = scan;
    if (q > 0) {
      s = dir + "/turned.pgm";
      ImpArq(g, s);
    }
    if (j.calib) {
      for (const std::string& prog : progs) {
        const Run r = runone(o.bin, prog, j, s, q, dir, want);
        std::lock_guard<std::mutex> l(trava);
        tally(std::string(1, j.preset) + " " + prog + " " + j.model, j, q, r);
        record(j, prog, q, want.n, r);
      }
      continue;
    }
    const std::string& prog = progs[0];
    const Run r = runone(o.bin, prog, j, s, q, dir, want);
    Run b;
    if (!o.base.empty()) b = runone(o.base, prog, j, s, q, dir, want);
    std::lock_guard<std::mutex> l(trava);
    tally(nome, j, q, r);
    if (o.base.empty()) continue;
    tally("base " + nome, j, q, b);
    if (r.c == OK && b.c == OK) {
      bothok++;
      if (r.out != b.out || r.vet != b.vet) {
        differ++;
        differing.push_back(nome + " " + std::to_string(j.key) + "/" + std::to_string(q));
      }
    }
  }
  roda("rm -rf " + dir);
  if (j.calib && !o.keepscans) roda("rm -f '" + scan + "'");
}

// Prints the figures behind the thresholds; see --trace.
void trace(const Opcoes& o, const std::vector<Job>& jobs, const VETORBIT& want) {
  std::map<std::string, std::vector<double>> shares;  // "preset what" -> values
  std::map<std::string, int> wrongpassed;
  for (const Job& j : jobs) {
    if (j.model != "inkjet") continue;
    const std::string scan = makescan(o, j, o.pages.at(j.preset)[size_t(j.page)]);
    if (scan.empty()) continue;
    setpreset(j.preset);
    IMGGRY g;
    LeArq(g, scan);
    fflush(stdout);
    const int guarda = dup(1), nulo = open("/dev/null", O_WRONLY);
    dup2(nulo, 1);
    IMGBIN M;
    IMGFLT G = verifyregister(verifypoints(g, M), M);
    fflush(stdout);
    dup2(guarda, 1);
    close(guarda);
    close(nulo);
    VETOR<PONTOI2> perm;
    VETORBIT drawn(0);
    const IMGFLT S = centredsync(gaussblur(makesync(perm, j.key, &drawn), holespacing * 0.125, 'x'));
    const std::string p(1, j.preset);
    for (int k = 0; k < 4; k++, G = rot90(G)) {
      double coef[4];
      int l0, c0;
      const IMGFLT B = bitimage(G);
      if (k != 0) {
        // Forced: the wrong orientation read at its highest correlation peak.
        const int T = tilesize;
        const IMGFLT C = xcorrfft(submean(minmaxnorm(gaussblur(G, holespacing * 0.125, 'x'))), S);
        const PONTOI2 pk = kminlmax(C, 0, 1, 0)(0);
        int fl = ((pk.l - (T - 1)) % T + T) % T, fc = ((pk.c - (T - 1)) % T + T) % T;
        if (fl >= T / 2) fl -= T;
        if (fc >= T / 2) fc -= T;
        const SlotAgreement a = slotagreement(B, perm, drawn, ndataslots, nslots, fl, fc);
        shares[p + " sync forced wrong"].push_back(double(a.seen - a.off) / nsync);
      }
      if (!synctry(G, S, coef, l0, c0)) continue;
      const SlotAgreement a = slotagreement(B, perm, drawn, ndataslots, nslots, l0, c0);
      const double share = double(a.seen - a.off) / nsync;
      shares[p + (k == 0 ? " sync right" : " sync wrong")].push_back(share);
      if (k != 0) {
        wrongpassed[p]++;
        printf("  preset %s key %d: wrong try %d passes the gates, sync slots agree %.3f\n", p.c_str(), j.key, k,
               share);
        continue;
      }
      const SlotAgreement f = slotagreement(B, perm, drawn, 16 + want.n, ndataslots, l0, c0);
      if (f.seen >= 16) shares[p + " filler off right"].push_back(double(f.off) / f.seen);
      // The filler check against counts one off in each header bit: the
      // slots then taken for filler hold payload bits or filler.
      for (int bit = 0; bit < 16; bit++) {
        const int count = want.n ^ (1 << bit);
        if (count > nfreebits) continue;
        const SlotAgreement w = slotagreement(B, perm, drawn, 16 + count, ndataslots, l0, c0);
        if (w.seen >= 16)
          shares[p + (count < want.n ? " filler off count low" : " filler off count high")].push_back(
              double(w.off) / w.seen);
      }
    }
  }
  printf("\n%-28s %6s %8s %8s %8s %8s\n", "preset what", "n", "min", "median", "mean", "max");
  for (auto& kv : shares) {
    std::vector<double>& v = kv.second;
    std::sort(v.begin(), v.end());
    double m = 0;
    for (double x : v) m += x;
    printf("%-28s %6zu %8.3f %8.3f %8.3f %8.3f\n", kv.first.c_str(), v.size(), v.front(), v[v.size() / 2],
           m / v.size(), v.back());
  }
  printf("thresholds: sync slots agreeing >= %.2f, filler off <= %.2f\n", minsyncagree, maxfillerdisagree);
}

// A line of --records.
struct Rec {
  std::string prog, model, cls;
  char preset = 0;
  int key = 0, bits = 0, q = 0, status = 0, wrong = 0;
  double dy = 0, dx = 0, scale = 0, noise = 0, rotate = 0, mincoef = NAN;
  bool cuidado = false;
  bool exact() const { return cls == "ok" || cls == "aviso"; }
  bool misread() const { return cls == "errado"; }
};

double quantil(const std::vector<double>& v, double f) {
  return v.empty() ? NAN : v[std::min(v.size() - 1, size_t(f * double(v.size())))];
}

// Prints the figures of the weak-read threshold from the records; see --evaluate.
int evaluate(const Opcoes& o) {
  std::vector<Rec> rs;
  for (const std::string& f : separa(o.evaluate)) {
    std::ifstream in(f);
    if (!in) {
      fprintf(stderr, "sweep: cannot read %s\n", f.c_str());
      return 1;
    }
    std::string linha;
    while (std::getline(in, linha)) {
      if (linha.empty() || linha[0] == '#') continue;
      std::istringstream ss(linha);
      Rec r;
      std::string p, mc;
      int cu = 0;
      ss >> r.prog >> p >> r.model >> r.key >> r.bits >> r.q >> r.dy >> r.dx >> r.scale >> r.noise >> r.rotate >> r.cls >>
          r.status >> mc >> cu >> r.wrong;
      if (!ss || p.size() != 1) continue;
      r.preset = p[0];
      r.mincoef = atof(mc.c_str());  // "nan" when the run printed no figure
      r.cuidado = cu != 0;
      rs.push_back(r);
    }
  }
  printf("%zu runs\n", rs.size());
  // Groups: each program alone, then by preset, then by preset and scan model.
  std::vector<std::string> grupos;
  std::map<std::string, std::vector<const Rec*>> por;
  for (const Rec& r : rs) {
    const std::string g[3] = {r.prog, r.prog + " " + r.preset, r.prog + " " + r.preset + " " + r.model};
    for (const std::string& k : g) {
      if (!por.count(k)) grupos.push_back(k);
      por[k].push_back(&r);
    }
  }
  std::sort(grupos.begin(), grupos.end());

  printf("\nclasses (exact = ok + aviso; errado = exit 0, some bit wrong)\n%-22s %6s", "group", "runs");
  for (const char* c : classes) printf(" %6s", c);
  printf("\n");
  for (const std::string& g : grupos) {
    std::map<std::string, int> n;
    for (const Rec* r : por[g]) n[r->cls]++;
    printf("%-22s %6zu", g.c_str(), por[g].size());
    for (const char* c : classes) printf(" %6d", n[c]);
    printf("\n");
  }

  printf("\n\"Menor coef-corr\" of exact reads\n%-22s %6s %7s %7s %7s %7s %7s %7s %7s\n", "group", "n", "min", "1%",
         "5%", "10%", "median", "<0.2", "<0.3");
  for (const std::string& g : grupos) {
    std::vector<double> v;
    for (const Rec* r : por[g])
      if (r->exact()) v.push_back(r->mincoef);
    std::sort(v.begin(), v.end());
    const long a = std::count_if(v.begin(), v.end(), [](double x) { return x < 0.2; });
    const long b = std::count_if(v.begin(), v.end(), [](double x) { return x < 0.3; });
    printf("%-22s %6zu %7.3f %7.3f %7.3f %7.3f %7.3f %7ld %7ld\n", g.c_str(), v.size(), quantil(v, 0),
           quantil(v, 0.01), quantil(v, 0.05), quantil(v, 0.10), quantil(v, 0.5), a, b);
  }
  printf("\n\"Menor coef-corr\" of misreads (* = no \"Cuidado\" today)\n");
  for (const std::string& g : grupos) {
    std::vector<std::pair<double, bool>> v;
    for (const Rec* r : por[g])
      if (r->misread()) v.push_back({r->mincoef, r->cuidado});
    if (v.empty()) continue;
    std::sort(v.begin(), v.end());
    printf("%-22s %4zu:", g.c_str(), v.size());
    for (const auto& x : v) printf(" %.3f%s", x.first, x.second ? "" : "*");
    printf("\n");
  }

  printf("\nat threshold t: silent misreads (no \"Cuidado\", figure >= t) and exact reads warned\n");
  printf("(all causes, those the threshold adds, and all causes among the exact reads of pages\n");
  printf("less than 2 %% off centre both ways), per group\n%-22s %6s %7s %7s %7s %8s %7s %7s %8s\n", "group", "t",
         "misread", "silent", "exact", "warned", "added", "<2%", "warned");
  for (const std::string& g : grupos) {
    if (std::count(g.begin(), g.end(), ' ') > 1) continue;
    for (double t : o.thresholds) {
      int mis = 0, silent = 0, exact = 0, warned = 0, added = 0, central = 0, cwarned = 0;
      for (const Rec* r : por[g]) {
        const bool fraco = r->mincoef < t;
        if (r->misread()) {
          mis++;
          silent += !r->cuidado && !fraco;
        } else if (r->exact()) {
          exact++;
          warned += r->cuidado || fraco;
          added += !r->cuidado && fraco;
          if (std::max(std::fabs(r->dy), std::fabs(r->dx)) < 2) {
            central++;
            cwarned += r->cuidado || fraco;
          }
        }
      }
      printf("%-22s %6.3f %7d %7d %7d %7.2f%% %6.2f%% %7d %7.2f%%\n", g.c_str(), t, mis, silent, exact,
             exact ? 100.0 * warned / exact : 0.0, exact ? 100.0 * added / exact : 0.0, central,
             central ? 100.0 * cwarned / central : 0.0);
    }
  }
  // Per group, the misreads that `conta` selects and the highest figure among them.
  auto maiores = [&](const std::function<bool(const Rec&)>& conta) {
    for (const std::string& g : grupos) {
      double hi = -1;
      int n = 0;
      for (const Rec* r : por[g])
        if (r->misread() && conta(*r)) {
          hi = std::max(hi, r->mincoef);
          n++;
        }
      if (n) printf("  %-22s %3d misreads, highest %.6f\n", g.c_str(), n, hi);
    }
  };
  printf("\nthe highest figure of a misread that printed no \"Cuidado\" (a threshold must lie above it)\n");
  maiores([](const Rec& r) { return !r.cuidado; });
  // A payload that fills the preset leaves too few filler slots to check, so
  // the misreads that only the filler check caught would be silent then.
  printf("\nthe highest figure of any misread that printed no \"muito pequena\" line (a threshold\n");
  printf("that must not lean on the filler check lies above it)\n");
  // mincorr of each program: the records do not keep the line itself.
  maiores([](const Rec& r) { return !(r.mincoef < (r.prog == "VornBeam" ? 0.08 : 0.07)); });

  // Where the misreads and refusals happen: by scale and by the larger offset.
  const double escalas[] = {0.5, 0.7, 0.9, 1.1, 1.4, 1.7, 2.01};
  const double desvios[] = {0, 1, 2, 3, 4.01};
  printf("\nruns by condition: exact / misread / refused\n");
  for (const char* prog : {"VornJet", "VornBeam"}) {
    if (!por.count(prog)) continue;
    printf("%s\n  %-14s", prog, "scale \\ off%");
    for (int d = 0; d < 4; d++) printf(" %11.0f-%.0f", desvios[d], std::floor(desvios[d + 1]));
    printf("\n");
    for (int e = 0; e < 6; e++) {
      printf("  %5.2f-%-8.2f", escalas[e], std::min(2.0, escalas[e + 1]));
      for (int d = 0; d < 4; d++) {
        int n[3] = {};
        for (const Rec* r : por[prog]) {
          const double off = std::max(std::fabs(r->dy), std::fabs(r->dx));
          if (r->scale < escalas[e] || r->scale >= escalas[e + 1] || off < desvios[d] || off >= desvios[d + 1])
            continue;
          n[r->exact() ? 0 : (r->misread() ? 1 : 2)]++;
        }
        printf(" %4d/%3d/%4d", n[0], n[1], n[2]);
      }
      printf("\n");
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Opcoes o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--bin") o.bin = v;
    else if (a == "--cache") o.cache = v;
    else if (a == "--presets") o.presets = v;
    else if (a == "--turns") o.turns = v;
    else if (a == "--sim") o.sim = v;
    else if (a == "--base") o.base = v;
    else if (a == "--trace") o.trace = v == "1";
    else if (a == "--models") o.models = separa(v);
    else if (a == "--jobs") o.jobs = atoi(v.c_str());
    else if (a == "--step") o.step = atoi(v.c_str());
    else if (a == "--page2") o.pages['2'] = separa(v);
    else if (a == "--page4") o.pages['4'] = separa(v);
    else if (a == "--calib") o.calib = atoi(v.c_str());
    else if (a == "--seed") o.seed = unsigned(atoi(v.c_str()));
    else if (a == "--keepscans") o.keepscans = v == "1";
    else if (a == "--records") o.records = v;
    else if (a == "--evaluate") o.evaluate = v;
    else if (a == "--thresholds") {
      o.thresholds.clear();
      for (const std::string& t : separa(v)) o.thresholds.push_back(atof(t.c_str()));
    }
    else if (a == "--keys") {
      o.keys.clear();
      for (const std::string& r : separa(v)) {
        const size_t d = r.find('-');
        o.keys.push_back({atoi(r.substr(0, d).c_str()), d == std::string::npos ? atoi(r.c_str()) : atoi(r.substr(d + 1).c_str())});
      }
    } else {
      fprintf(stderr, "sweep: unknown option %s\n", a.c_str());
      return 1;
    }
  }
  if (!o.evaluate.empty()) return evaluate(o);
  roda("mkdir -p " + o.cache);
  for (char p : {'2', '4'})
    if (!o.pages.count(p)) {
      const std::string f = o.cache + "/page" + (p == '2' ? "300" : "600") + ".pbm";
      if (access(f.c_str(), R_OK) != 0)
        roda("zcat '" + fonte() + "/samples/page" + (p == '2' ? "300" : "600") + ".pbm.gz' > " + f);
      o.pages[p] = {f};
    }
  VETORBIT want;
  le(want, fonte() + "/samples/payload.vet");

  std::vector<Job> jobs;
  if (o.calib > 0) {
    // Random conditions, weighted toward the edges where misreads happen.
    std::mt19937 g(o.seed);
    auto u = [&g] { return double(g()) / 4294967296.0; };  // [0, 1)
    auto entre = [&u](double a, double b) { return a + (b - a) * u(); };
    auto desvio = [&] { return (u() < 0.5 ? entre(2, 4) : entre(0, 2)) * (u() < 0.5 ? -1 : 1); };
    for (int i = 0; i < o.calib; i++) {
      Job j;
      j.calib = true;
      j.preset = o.presets[size_t(i) % o.presets.size()];
      j.page = int(g() % unsigned(o.pages[j.preset].size()));
      j.key = 1000 + int(g() % 99001u);
      j.model = o.models[g() % unsigned(o.models.size())];
      j.full = u() < 0.5;
      j.dy = desvio();
      j.dx = desvio();
      const double e = u();
      j.scale = e < 0.3 ? entre(0.5, 0.7) : e < 0.55 ? entre(1.05, 1.35) : e < 0.7 ? entre(1.7, 2) : entre(0.5, 2);
      const bool ruidoso = u() < 0.5;
      j.noise = ruidoso ? entre(6, 12) : 3;
      j.rotate = ruidoso ? entre(-1.5, 1.5) : entre(-0.5, 0.5);
      jobs.push_back(j);
    }
    // The payloads that fill the preset: random bits from the key.
    for (const Job& j : jobs) {
      if (!j.full) continue;
      setpreset(j.preset);
      VETORBIT v(nfreebits);
      std::mt19937 b(unsigned(j.key));
      for (int i = 0; i < v.n; i++) v(i) = (b() >> 16) & 1;
      imp(v, calibbase(o, j) + ".vet");
    }
  } else {
    for (char p : o.presets)
      for (int pg = 0; pg < int(o.pages[p].size()); pg++)
        for (const auto& r : o.keys)
          for (int k = r.first; k <= r.second; k += o.step)
            for (const std::string& m : o.models) jobs.push_back({p, pg, k, m});
  }
  if (!o.records.empty()) {
    registo = fopen(o.records.c_str(), "w");
    if (!registo) {
      fprintf(stderr, "sweep: cannot write %s\n", o.records.c_str());
      return 1;
    }
    fprintf(registo,
            "# program\tpreset\tmodel\tkey\tbits\tturn\toff_height%%\toff_width%%\tscale\tnoise\trotate\tclass\t"
            "status\tmincoef\tcuidado\twrong\n");
  }
  printf("sweep: %zu scans, turns %s, programs from %s, simulator \"%s\"\n", jobs.size(), o.turns.c_str(),
         o.bin.c_str(), o.calib > 0 ? "per scan" : o.sim.c_str());
  fflush(stdout);

  if (o.trace) {
    trace(o, jobs, want);
    return 0;
  }
  std::atomic<size_t> next(0);
  std::vector<std::thread> ws;
  for (int w = 0; w < (o.jobs > 0 ? o.jobs : 1); w++)
    ws.emplace_back([&] {
      for (size_t i; (i = next++) < jobs.size();) runjob(o, jobs[i], want);
    });
  for (std::thread& t : ws) t.join();

  printf("\n%-22s %5s", "preset program page", "runs");
  for (const char* c : classes) printf(" %6s", c);
  printf(" %6s\n", "giro");
  for (const auto& kv : tallies) {
    int tot[NCLASSES] = {}, runs = 0;
    for (int q = 0; q < 4; q++)
      for (int c = 0; c < NCLASSES; c++) {
        tot[c] += kv.second.n[q][c];
        runs += kv.second.n[q][c];
      }
    printf("%-22s %5d", kv.first.c_str(), runs);
    for (int c = 0; c < NCLASSES; c++) printf(" %6d", tot[c]);
    printf(" %6d\n", kv.second.giro);
    for (int q = 0; q < 4; q++) {
      int r = 0;
      for (int c = 0; c < NCLASSES; c++) r += kv.second.n[q][c];
      if (!r) continue;
      printf("  %-20s %5d", ("turn " + std::to_string(q)).c_str(), r);
      for (int c = 0; c < NCLASSES; c++) printf(" %6d", kv.second.n[q][c]);
      printf("\n");
    }
  }
  if (!o.base.empty()) {
    printf("\nruns ok in both builds: %d, with different output: %d\n", bothok, differ);
    for (const std::string& d : differing) printf("  %s\n", d.c_str());
  }
  printf("\nruns other than ok (key/turn:class):\n");
  for (const auto& kv : tallies) {
    printf("  %s:", kv.first.c_str());
    std::vector<std::string> f = kv.second.falhas;
    std::sort(f.begin(), f.end(), [](const std::string& a, const std::string& b) {
      return atoi(a.c_str()) != atoi(b.c_str()) ? atoi(a.c_str()) < atoi(b.c_str()) : a < b;
    });
    for (const std::string& s : f) printf(" %s", s.c_str());
    printf("\n");
  }
  if (registo) {
    fclose(registo);
    printf("\n");
    fflush(stdout);
    o.evaluate = o.records;
    return evaluate(o);
  }
  return 0;
}
