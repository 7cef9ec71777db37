// kvcd update end to end on the protocol's own ports, as root: our gateway script on 127.0.0.1:80
// answers "cgi-bin/upgrade", pyftpdlib on 127.0.0.1:21 holds a signed and an unsigned patch. Only
// the signed one becomes ready, and only --apply starts it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/cddb/gateway.h"
#include "tests/support/kvcd_runner.h"
#include "tests/net/python_servers.h"
#include "tests/net/update_test_util.h"

namespace kv::net {
namespace {

using namespace std::chrono_literals;

TEST(KvcdUpdatePortsTest, OnlyTheSignedPatchBecomesReady) {
  if (::geteuid() != 0) GTEST_SKIP() << "binds ports 80 and 21: root only";
  test::SigningKey key;
  test::ScratchDir root;
  const std::string program = "#!/bin/sh\necho \"applied $1\" > \"$(dirname \"$0\")/applied\"\n";
  test::PutPatch(root.path(), "0250-0300.kvzb", program, &key);
  test::PutPatch(root.path(), "0250-0400.kvzb", program, nullptr);
  test::CddbGateway gateway;
  test::WriteFile(gateway.Entries() / "upgrade-version.txt", "800 03.00\n");
  ASSERT_TRUE(gateway.Start({}, 80)) << gateway.Log();
  test::FtpServer ftp(root.path(), test::kUpdateUser, test::kUpdatePassword, true, 21);
  ASSERT_TRUE(ftp.Start()) << ftp.Log();
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"UpdateUser", test::kUpdateUser},
                                    {"UpdatePassword", test::kUpdatePassword},
                                    {"UpdatePublicKey", key.PublicHex()}})
    ASSERT_EQ(test::RunKvcd("settings set prefs " + name + " '" + value + "'").status, 0) << name;

  // Without --apply: ready, not run.
  test::KvcdRun r = test::RunKvcd("update --server 127.0.0.1");
  ASSERT_EQ(r.status, 0) << r.out << r.err << ftp.Log();
  const std::string first = "Upgrade patch successfully downloaded!\n";
  ASSERT_EQ(r.out.rfind(first, 0), 0u) << r.out;
  const std::string patch = r.out.substr(first.size(), r.out.size() - first.size() - 1);
  EXPECT_EQ(std::filesystem::path(patch).filename(), "D1-0250-0300");
  EXPECT_EQ(test::ReadFile(patch), program);
  struct stat st {};
  ASSERT_EQ(::stat(patch.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  const auto applied = std::filesystem::path(patch).parent_path() / "applied";
  EXPECT_FALSE(std::filesystem::exists(applied));

  // With --apply: started with the program folder as its argument.
  r = test::RunKvcd("update --server 127.0.0.1 --apply");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string applyPatch = r.out.substr(first.size(), r.out.size() - first.size() - 1);
  const auto appliedNow = std::filesystem::path(applyPatch).parent_path() / "applied";
  for (int i = 0; i < 500 && !std::filesystem::exists(appliedNow); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(test::ReadFile(appliedNow), "applied " + (test::BinaryDir() / "tools/kvcd/").string() + "\n");

  // A newer version whose package has no signature: nothing becomes ready.
  test::WriteFile(gateway.Entries() / "upgrade-version.txt", "800 04.00\n");
  r = test::RunKvcd("update --server 127.0.0.1 --apply");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "ERROR upgrading application (see reason below)\n"
            "--> Incorrect server request (check data and try again).\n");

  test::WriteFile(gateway.Entries() / "upgrade-access.txt", "910 Product unknown\n");
  r = test::RunKvcd("update --server 127.0.0.1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ERROR upgrading application (see reason below)\n--> Product does not exist (please contect us)\n");

  test::WriteFile(gateway.Entries() / "upgrade-access.txt", "800 Access granted\n");
  test::WriteFile(gateway.Entries() / "upgrade-version.txt", "800 02.50\n");
  r = test::RunKvcd("update --server 127.0.0.1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "No newer version. Your application is up to date.\n");
}

TEST(KvcdUpdatePortsTest, UnreachableServer) {
  test::KvcdRun r = test::RunKvcd("update --server 127.0.0.1 extra");
  EXPECT_EQ(r.status, 2);
  // Nothing listens on port 80 of this address while the lock is held.
  r = test::RunKvcd("update --server 127.0.0.2");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "ERROR upgrading application (see reason below)\n--> Can't connect to server (try again later).\n");
}

}  // namespace
}  // namespace kv::net
