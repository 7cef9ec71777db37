#pragma once
// Helpers for the suites: scratch folders, fixture paths, small file utilities.

#include <filesystem>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace kv::test {

// A new empty folder below the test's own HOME, removed when the object goes.
// Sets an environment variable for its lifetime and puts the earlier value (or its absence) back:
// later tests of the same program must not see a folder a finished test removed.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const std::string& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string earlier_;
};

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The project's source folder, and ../shared/testdata beside it.
std::filesystem::path SourceDir();
std::filesystem::path SharedTestData();
// The build folder (programs such as kvcd live below it).
std::filesystem::path BinaryDir();

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& bytes);

// Every path below `root`, relative, sorted (folders too); empty when `root` does not exist.
std::vector<std::string> TreeBelow(const std::filesystem::path& root);
// Every file below `root` by relative path: its bytes and its modification time.
struct FileFacts {
  std::string bytes;
  std::time_t mtime = 0;
  bool operator==(const FileFacts&) const = default;
};
std::map<std::string, FileFacts> FilesBelow(const std::filesystem::path& root);

}  // namespace kv::test
