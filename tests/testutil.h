// Helpers shared by the tests: running the built programs and scratch folders.
#pragma once
#include <string>
#include <vector>

struct RunResult {
  int status;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs a program of the build folder (e.g. "VornJet") with the arguments, in
// the folder `cwd` (the current one when empty), capturing both streams.
RunResult runprog(const std::string& prog, const std::vector<std::string>& args,
                  const std::string& cwd = "");

// Runs a shell command line; returns its exit status.
int runshell(const std::string& cmd);

// A fresh empty folder under the system's temporary folder, removed at exit.
std::string scratchdir();

std::string binpath(const std::string& prog);
std::string srcpath(const std::string& rel);
std::string readfile(const std::string& path);
void writefile(const std::string& path, const std::string& data);

// A Python interpreter that imports NumPy (the system one first; a python3
// earlier in PATH may lack it), or "" when there is none.
std::string numpypython();
