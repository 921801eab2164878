// Tables of runs for the end-to-end tests: the files made before a run, and
// every file of its folder, with its bytes, afterwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"

namespace routes {

enum class Hosts { all, posix, windows };

struct Route {
  std::string label;
  harness::Program program;
  std::vector<fixtures::File> files;  // made before the run
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
  // Every regular file of the folder after the run, with its bytes: a file
  // not named here must not be there.
  std::vector<fixtures::File> after;
  std::vector<std::string> text = {};  // files of `after` the program wrote as text, in the host's line ends
  Hosts hosts = Hosts::all;
  harness::RunOptions options = {};
  std::vector<std::string> folders = {};     // made before the run, and still there after it
  std::vector<std::string> fifos = {};       // the same
  std::vector<std::string> write_only = {};  // files of `files` made mode 0222; the run is then unprivileged
  // Files and folders of the route given these modes before the run, each
  // checked again after it where it is still there: a file replaced keeps
  // its mode. POSIX hosts only.
  std::vector<std::pair<std::string, unsigned>> modes = {};
};

// Runs each route that the host has, and checks its status, both streams
// and its folder.
void run_all(const std::vector<Route>& table);

}  // namespace routes
