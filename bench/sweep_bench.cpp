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
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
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
};

struct Job {
  char preset;
  int page;  // index into the preset's pages
  int key;
  std::string model;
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

// Signs the page with the key (sign is the same in both programs) and makes
// the unturned scan of the model; both cached.
std::string makescan(const Opcoes& o, const Job& j, const std::string& page) {
  const std::string base = o.cache + "/" + std::string(1, j.preset) + "-p" + std::to_string(j.page) + "-k" +
                           std::to_string(j.key);
  const std::string marked = base + ".pbm", scan = base + "-" + j.model + ".pgm";
  if (access(scan.c_str(), R_OK) == 0) return scan;
  const std::string p(1, j.preset);
  const std::string tmp = marked + "." + j.model + ".tmp.pbm";  // both models may sign at once
  if (access(marked.c_str(), R_OK) != 0 &&
      roda("'" + o.bin + "/VornJet' s" + p + "s '" + page + "' '" + fonte() + "/samples/payload.vet' " + tmp +
           " 9 12 3 2 " + std::to_string(j.key) + " > /dev/null && mv " + tmp + " " + marked) != 0)
    return "";
  if (roda("/usr/bin/python3 '" + fonte() + "/tests/tools/printscan.py' " + marked + " " + scan + ".tmp --model " +
           j.model + " " + o.sim + " && mv " + scan + ".tmp " + scan) != 0)
    return "";
  return scan;
}

struct Run {
  int c = OUTRO;
  bool giro = false;
  std::string out, vet;
};

// Verifies scan s (turned q quarter turns) with the program of bin in dir.
Run runone(const std::string& bin, const std::string& prog, const Job& j, const std::string& s, int q,
           const std::string& dir, const VETORBIT& want) {
  Run r;
  roda("rm -f " + dir + "/out.vet");
  const int st = roda("cd " + dir + " && '" + bin + "/" + prog + "' v" + std::string(1, j.preset) + "s " + s +
                      " out.vet " + std::to_string(j.key) + " > out.txt 2> err.txt");
  r.out = lerarq(dir + "/out.txt");
  const std::string err = lerarq(dir + "/err.txt");
  if (st == 0) {
    VETORBIT got;
    le(got, dir + "/out.vet");
    r.vet = lerarq(dir + "/out.vet");
    r.c = !(got == want) ? ERRADO : (r.out.find("Cuidado") != std::string::npos ? AVISO : OK);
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

void runjob(const Opcoes& o, const Job& j, const VETORBIT& want) {
  const std::string page = o.pages.at(j.preset)[size_t(j.page)];
  const std::string scan = makescan(o, j, page);
  const std::string prog = j.model == "laser" ? "VornBeam" : "VornJet";
  const std::string nome = std::string(1, j.preset) + " " + prog + " p" + std::to_string(j.page);
  if (scan.empty()) {
    fprintf(stderr, "sweep: cannot make the scan of %s key %d\n", nome.c_str(), j.key);
    return;
  }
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
  for (char p : o.presets)
    for (int pg = 0; pg < int(o.pages[p].size()); pg++)
      for (const auto& r : o.keys)
        for (int k = r.first; k <= r.second; k += o.step)
          for (const std::string& m : o.models) jobs.push_back({p, pg, k, m});
  printf("sweep: %zu scans, turns %s, programs from %s, simulator \"%s\"\n", jobs.size(), o.turns.c_str(),
         o.bin.c_str(), o.sim.c_str());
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
  return 0;
}
