// Test entry point: every test process gets a fresh HOME with its own XDG folders and data folder,
// so nothing a test writes (registry hives, databases, keyrings) reaches another test or the user.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kvcd-testXXXXXX";
  if (!::mkdtemp(pattern.data())) return 1;
  const std::filesystem::path home = pattern;
  const bool keepEnvironment = std::getenv("KVCD_TEST_KEEP_ENV") != nullptr;  // set by tests that bring a keyring
  auto set = [&](const char* name, const std::filesystem::path& p) {
    std::filesystem::create_directories(p);
    ::setenv(name, p.c_str(), 1);
  };
  if (!keepEnvironment) {
    set("HOME", home);
    set("XDG_RUNTIME_DIR", home / "run");
    ::chmod((home / "run").c_str(), 0700);
  }
  set("XDG_CONFIG_HOME", home / ".config");
  set("XDG_DATA_HOME", home / ".local/share");
  set("XDG_CACHE_HOME", home / ".cache");
  set("KVCD_DATA_DIR", home / "data");
  if (!keepEnvironment) ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("http_proxy");
  ::unsetenv("HTTP_PROXY");
  ::unsetenv("ftp_proxy");
  ::unsetenv("FTP_PROXY");

  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return rc;
}
