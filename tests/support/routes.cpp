// Runs a table of routes, each in a fresh folder.
#include "support/routes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace routes {

// Plays the rows of a table one after another: a row that suits the host gets a new folder, its
// files, folders, FIFOs and file modes, one run of its program, and then a check of status,
// streams and every name left behind. A failed ASSERT returns from the whole function, so the rows
// after it do not run, while a failed EXPECT lets the table go on.
void run_all(const std::vector<Route>& table) {
  for (const Route& route : table) {
    if ((route.hosts == Hosts::posix && harness::windows_host()) ||
        (route.hosts == Hosts::windows && !harness::windows_host()))
      continue;
    harness::TempDir dir;
    for (const fixtures::File& file : route.files) dir.write(file.name, file.bytes);
    for (const std::string& name : route.folders) std::filesystem::create_directory(dir.file(name));
    for (const std::string& name : route.fifos)
      ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0) << route.label;
    harness::RunOptions options = route.options;
    for (const std::string& name : route.write_only) {
      ASSERT_EQ(chmod(dir.file(name).c_str(), 0222), 0) << route.label;
      options.unprivileged = true;
    }
    // A FIFO that nobody opens must not hold the test for ever.
    if (!route.fifos.empty() && options.time_limit == 0) options.time_limit = 20;
    const harness::RunResult r = dir.run(route.program, route.args, options);
    EXPECT_EQ(r.signal, 0) << route.label;
    EXPECT_EQ(r.status, route.status) << route.label;
    EXPECT_EQ(r.out, harness::host_text(route.out)) << route.label;
    EXPECT_EQ(r.err, route.err == "Done." ? route.err : harness::host_text(route.err)) << route.label;
    // Without this the reads below would fail for an owner who is not root, as mode 0222 gives no
    // read permission.
    for (const std::string& name : route.write_only) chmod(dir.file(name).c_str(), 0644);
    std::vector<std::string> expected = route.folders;
    expected.insert(expected.end(), route.fifos.begin(), route.fifos.end());
    for (const fixtures::File& file : route.after) {
      expected.push_back(file.name);
      const bool text = std::find(route.text.begin(), route.text.end(), file.name) != route.text.end();
      EXPECT_TRUE(
          harness::same_bytes(dir.read(file.name), text ? harness::host_text(file.bytes) : file.bytes))
          << route.label << ": " << file.name;
    }
    // TempDir::names gives its names sorted, and EXPECT_EQ on vectors compares their order as
    // well.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected) << route.label;
  }
}

}  // namespace routes
