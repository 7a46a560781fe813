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
//   --keys A-B    keys A..B (default 1-200); --step K takes every K-th
//   --presets 24  presets to run (default "24")
//   --models inkjet,laser
//   --turns 0123  quarter turns (default all four)
//   --jobs N      parallel runs (default 4)
//   --cache DIR   signed pages and scans, kept between sweeps
//                 (default /tmp/quillmar-sweep)
//   --page2 F, --page4 F  pages of the presets (default the samples; a page
//                 may be given several times, comma-separated)
//   --sim "FLAGS" simulator flags (default "--rotate 0.5 --noise 3")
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
#include "image/formats/formats.h"
#include "process/flips.h"

namespace {

std::string fonte() {
  std::string f = __FILE__;
  return f.substr(0, f.rfind("/bench/"));
}
std::string build() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string e(buf, n > 0 ? size_t(n) : 0);
  e = e.substr(0, e.rfind('/'));
  return e.substr(0, e.rfind('/'));
}

int roda(const std::string& cmd) {
  const int st = system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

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
  std::string bin = build(), cache = "/tmp/quillmar-sweep", presets = "24", turns = "0123";
  std::string sim = "--rotate 0.5 --noise 3";
  std::vector<std::string> models = {"inkjet", "laser"};
  std::map<char, std::vector<std::string>> pages;
  int k0 = 1, k1 = 200, step = 1, jobs = 4;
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
    const int st = roda("cd " + dir + " && '" + o.bin + "/" + prog + "' v" + std::string(1, j.preset) + "s " + s +
                        " out.vet " + std::to_string(j.key) + " > out.txt 2> err.txt");
    const std::string out = lerarq(dir + "/out.txt"), err = lerarq(dir + "/err.txt");
    int c = OUTRO;
    if (st == 0) {
      VETORBIT got;
      le(got, dir + "/out.vet");
      c = !(got == want) ? ERRADO : (out.find("Cuidado") != std::string::npos ? AVISO : OK);
    } else if (err.find("Sincronizacao de translacao") != std::string::npos) {
      c = SINC;
    } else if (err.find("O numero de bits") != std::string::npos) {
      c = CABEC;
    } else if (err.find("auto-corr") != std::string::npos) {
      c = AUTOC;
    }
    // The try that synchronised: one "Testando" line per try.
    int tries = 0;
    for (size_t p = out.find("Testando"); p != std::string::npos; p = out.find("Testando", p + 1)) tries++;
    const bool giro = out.find("Sincronizei") != std::string::npos && tries - 1 != (4 - q) % 4;
    std::lock_guard<std::mutex> l(trava);
    Tally& t = tallies[nome];
    t.n[q][c]++;
    t.giro += giro;
    if (c != OK || giro)
      t.falhas.push_back(std::to_string(j.key) + "/" + std::to_string(q) + ":" + classes[c] + (giro ? "+giro" : ""));
  }
  roda("rm -rf " + dir);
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
    else if (a == "--models") o.models = separa(v);
    else if (a == "--jobs") o.jobs = atoi(v.c_str());
    else if (a == "--step") o.step = atoi(v.c_str());
    else if (a == "--page2") o.pages['2'] = separa(v);
    else if (a == "--page4") o.pages['4'] = separa(v);
    else if (a == "--keys") {
      const size_t d = v.find('-');
      o.k0 = atoi(v.substr(0, d).c_str());
      o.k1 = d == std::string::npos ? o.k0 : atoi(v.substr(d + 1).c_str());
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
      for (int k = o.k0; k <= o.k1; k += o.step)
        for (const std::string& m : o.models) jobs.push_back({p, pg, k, m});
  printf("sweep: %zu scans, turns %s, programs from %s, simulator \"%s\"\n", jobs.size(), o.turns.c_str(),
         o.bin.c_str(), o.sim.c_str());
  fflush(stdout);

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
