/*
 * Implements the suites' helpers. ScopedEnvironmentVariable restores a variable's earlier value
 * when destroyed, and ScratchDir makes a folder with mkdtemp and removes it with everything below
 * it. The source, shared-data and build folders come from environment variables when set, else
 * from compiled-in defaults. The rest are whole-file read and write and two sorted or keyed
 * listings of a folder tree.
 */
#include "tests/support/test_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace kv::test {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::string& value) : name_(name) {
  // An unset variable and one set to the empty string differ here: only a non-null getenv sets
  // had_, so the destructor unsets in the first case and restores in the second.
  if (const char* earlier = std::getenv(name)) {
    had_ = true;
    earlier_ = earlier;
  }
  ::setenv(name, value.c_str(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  if (had_) {
    ::setenv(name_.c_str(), earlier_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScratchDir::ScratchDir() {
  std::string pattern = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/scratchXXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SourceDir() {
  const char* s = std::getenv("KVCD_SOURCE_DIR");
  return std::filesystem::path(s ? s : KVCD_TEST_SOURCE_DIR);
}

std::filesystem::path SharedTestData() {
  const char* s = std::getenv("KVCD_SHARED_DIR");
  // Without KVCD_SHARED_DIR this is <source>/../shared/testdata; with it,
  // <KVCD_SHARED_DIR>/testdata.
  return (s ? std::filesystem::path(s) : SourceDir() / ".." / "shared") / "testdata";
}

std::filesystem::path BinaryDir() {
  const char* s = std::getenv("KVCD_BINARY_DIR");
  return std::filesystem::path(s ? s : KVCD_TEST_BINARY_DIR);
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> TreeBelow(const std::filesystem::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    out.push_back(std::filesystem::relative(e.path(), root).string());
  // Sorting makes the listing comparable with EXPECT_EQ whatever order the directory iterator
  // yields.
  std::sort(out.begin(), out.end());
  return out;
}

std::map<std::string, FileFacts> FilesBelow(const std::filesystem::path& root) {
  std::map<std::string, FileFacts> out;
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    // Keyed by relative path, so two snapshots of one tree compare equal only if every file keeps
    // both its bytes and its modification time.
    out[std::filesystem::relative(e.path(), root).string()] = {ReadFile(e.path()), st.st_mtime};
  }
  return out;
}

}  // namespace kv::test
