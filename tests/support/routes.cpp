// Runs a table of routes, each in a fresh folder.
#include "support/routes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace routes {

void run_all(const std::vector<Route>& table) {
  for (const Route& route : table) {
    if ((route.hosts == Hosts::posix && harness::windows_host()) ||
        (route.hosts == Hosts::windows && !harness::windows_host()))
      continue;
    harness::TempDir dir;
    // Folders first: a file of the route may lie in one.
    for (const std::string& name : route.folders) std::filesystem::create_directory(dir.file(name));
    for (const fixtures::File& file : route.files) dir.write(file.name, file.bytes);
    for (const std::string& name : route.fifos)
      ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0) << route.label;
    harness::RunOptions options = route.options;
    for (const std::string& name : route.write_only) {
      ASSERT_EQ(chmod(dir.file(name).c_str(), 0222), 0) << route.label;
      options.unprivileged = true;
    }
    for (const auto& [name, mode] : route.modes)
      ASSERT_EQ(chmod(dir.file(name).c_str(), mode), 0) << route.label;
    // A FIFO that nobody opens must not hold the test for ever.
    if (!route.fifos.empty() && options.time_limit == 0) options.time_limit = 20;
    const harness::RunResult r = dir.run(route.program, route.args, options);
    EXPECT_EQ(r.signal, 0) << route.label;
    EXPECT_EQ(r.status, route.status) << route.label;
    EXPECT_EQ(r.out, harness::host_text(route.out)) << route.label;
    EXPECT_EQ(r.err, route.err == "Done." ? route.err : harness::host_text(route.err)) << route.label;
    for (const std::string& name : route.write_only) chmod(dir.file(name).c_str(), 0644);
    for (const auto& [name, mode] : route.modes) {
      struct stat after;
      if (lstat(dir.file(name).c_str(), &after) != 0) continue;
      EXPECT_EQ(after.st_mode & 07777, mode) << route.label << ": the mode of " << name;
      chmod(dir.file(name).c_str(), S_ISDIR(after.st_mode) ? 0755 : 0644);
    }
    std::vector<std::string> expected = route.folders;
    expected.insert(expected.end(), route.fifos.begin(), route.fifos.end());
    for (const fixtures::File& file : route.after) {
      expected.push_back(file.name);
      const bool text = std::find(route.text.begin(), route.text.end(), file.name) != route.text.end();
      EXPECT_TRUE(
          harness::same_bytes(dir.read(file.name), text ? harness::host_text(file.bytes) : file.bytes))
          << route.label << ": " << file.name;
    }
    std::sort(expected.begin(), expected.end());
    // Everything in the folder, however deep: a file left beside a file in a folder too.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      found.push_back(std::filesystem::relative(entry.path(), dir.path()).generic_string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << route.label;
  }
}

}  // namespace routes
