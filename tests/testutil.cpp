/*
 * Helpers for the tests that build paths under the build and source folders, read and write whole
 * files in binary mode, run a built program as a child process, and hand out temporary folders.
 * runprog takes a fresh scratch folder for each call and sends the child's standard output and
 * error into files there, reading them back once the child has ended. Every folder from scratchdir
 * is recorded in one file-scope object, whose destructor deletes them all when the creating
 * process exits.
 */
#include "tests/testutil.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string binpath(const std::string& prog) { return std::string(TEST_BIN_DIR) + "/" + prog; }
std::string srcpath(const std::string& rel) { return std::string(TEST_SRC_DIR) + "/" + rel; }

std::string readfile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void writefile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
}

RunResult runprog(const std::string& prog, const std::vector<std::string>& args,
                  const std::string& cwd) {
  // A fresh folder per call keeps the captured streams of successive or parallel runs apart.
  std::string dir = scratchdir();
  std::string outp = dir + "/out", errp = dir + "/err";
  pid_t pid = fork();
  if (pid == 0) {
    // In the child, status 127 marks a failed change of folder, the same as a failed execv below.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    int fo = open(outp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = open(errp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fo, 1);
    dup2(fe, 2);
    std::string path = binpath(prog);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // argv[0] is the full path of the program, and the list ends with a null pointer as execv
    // requires.
    execv(path.c_str(), argv.data());
    // Reached only when execv fails. _exit leaves without running atexit handlers or static
    // destructors in the child.
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  RunResult r;
  // A child ended by a signal gives -1, not a status.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = readfile(outp);
  r.err = readfile(errp);
  return r;
}

int runshell(const std::string& cmd) {
  int st = system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

namespace {
// Folders are removed only by the process that made them: a death test's
// child also runs this destructor when it exits.
struct Scratch {
  pid_t owner = getpid();
  std::vector<std::string> dirs;
  ~Scratch() {
    if (getpid() != owner) return;
    for (const auto& d : dirs) runshell("rm -rf '" + d + "'");
  }
};
Scratch scratch;
}  // namespace

std::string scratchdir() {
  const char* t = getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the trailing XXXXXX in place, so
  // it needs a writable, NUL-terminated copy.
  std::string tmpl = std::string(t && *t ? t : "/tmp") + "/quillmar-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  // Any failure to create the folder aborts the whole test process.
  if (!mkdtemp(buf.data())) abort();
  scratch.dirs.push_back(buf.data());
  return buf.data();
}

std::string numpypython() {
  // The first candidate that imports numpy is returned as written, either the absolute path or the
  // bare command name.
  for (const char* p : {"/usr/bin/python3", "python3"})
    if (runshell(std::string(p) + " -c 'import numpy' >/dev/null 2>&1") == 0) return p;
  return "";
}
