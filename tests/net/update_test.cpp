// The online update: its texts and names, the signature check, and the worker against our
// gateway script (answering "cgi-bin/upgrade" as the proxy) and a real FTP server.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

#include "player/net/patch_launcher.h"
#include "player/net/update_signature.h"
#include "player/net/update_texts.h"
#include "player/net/update_worker.h"
#include "tests/cddb/gateway.h"
#include "tests/net/child_process.h"
#include "tests/net/python_servers.h"
#include "tests/net/update_test_util.h"

namespace kv::net {
namespace {

using namespace std::chrono_literals;

// VersionDigits accepts only two digits, a dot and two digits, so "3.00", a letter or "../.." give
// nullopt. The display form drops a leading zero and a trailing zero: "02.60" gives "2.6", while
// "10.05" keeps both.
TEST(UpdateTextsTest, VersionDigitsAndDisplay) {
  EXPECT_EQ(VersionDigits("02.50"), "0250");
  EXPECT_EQ(VersionDigits("03.00"), "0300");
  EXPECT_EQ(VersionDigits("3.00"), std::nullopt);
  EXPECT_EQ(VersionDigits("0a.50"), std::nullopt);
  // The digits make up the patch names tested below, so a text of dots and slashes like this one
  // yields nothing to build them from.
  EXPECT_EQ(VersionDigits("../.."), std::nullopt);
  EXPECT_EQ(VersionDisplayText("02.60"), "2.6");
  EXPECT_EQ(VersionDisplayText("03.00"), "3.0");
  EXPECT_EQ(VersionDisplayText("10.05"), "10.05");
  // VersionNumber reads the text as a number, "02.50" being 2.5, and yields nullopt for text that
  // is not numeric.
  EXPECT_EQ(VersionNumber("02.50"), 2.5);
  EXPECT_EQ(VersionNumber("03.00"), 3.0);
  EXPECT_EQ(VersionNumber("x"), std::nullopt);
  // On the server the patch sits in a folder named after the product; locally the product and both
  // versions are joined by dashes into one file name.
  EXPECT_EQ(RemotePatchName("D1", "0250", "0300"), "D1/0250-0300.kvzb");
  EXPECT_EQ(LocalPatchName("D1", "0250", "0300"), "D1-0250-0300.kvzb");
  // The query path sent to the gateway's upgrade script to ask for a product's newest version.
  EXPECT_EQ(GetVersionPath("D1"), "cgi-bin/upgrade?action=get-version&product=D1");
}

// KilobyteText divides by 1024, drops the fraction, shows at least 1 and groups thousands with
// commas. For example, 1,500,000 bytes are 1464.8 Kb, shown as "1,464 Kb", and 0 or 500 bytes
// still show "1 Kb".
TEST(UpdateTextsTest, KilobytesAndResultLines) {
  struct Case {
    long long bytes;
    const char* text;
  } sizes[] = {{1500000, "1,464 Kb"}, {500, "1 Kb"}, {0, "1 Kb"}, {1023 * 1000, "999 Kb"},
               {1024 * 1000, "1,000 Kb"}, {1024 * 1005, "1,005 Kb"}};
  for (const Case& c : sizes) EXPECT_EQ(KilobyteText(c.bytes), c.text) << c.bytes;
  // With -1 the line carries no size in parentheses; with a size it uses the same Kb text as
  // above.
  EXPECT_EQ(DownloadingLine(-1), "Downloading Patch...");
  EXPECT_EQ(DownloadingLine(1500000), "Downloading Patch (1,464 Kb)...");
  EXPECT_EQ(ReceivedLine(500), "1 Kb Received");
  EXPECT_EQ(NewVersionLine("3.0"), "A new version 3.0 is available!");

  const std::string error = "ERROR upgrading application (see reason below)";
  const std::string incorrect = "--> Incorrect server request (check data and try again).";
  // Each result code maps to two lines: 8 has an empty second line, and 5, 6, 7 and 404 share one
  // second line after the common error line.
  struct Result {
    int result;
    std::string first, second;
  } results[] = {
      {0, "Upgrade patch successfully downloaded!",
       "Click 'Apply Patch' to quit the application, patch it and launch the new version."},
      {8, "No newer version. Your application is up to date.", ""},
      {1, error, "--> Can't connect to server (try again later)."},
      {5, error, incorrect},
      {6, error, incorrect},
      {7, error, incorrect},
      {404, error, incorrect},
      {910, error, "--> Product does not exist (please contect us)"},
      {911, error, "--> Internal server error (please contact us)."},
  };
  for (const Result& r : results) {
    const UpdateResultLines lines = ResultLines(r.result);
    EXPECT_EQ(lines.first, r.first) << r.result;
    EXPECT_EQ(lines.second, r.second) << r.result;
  }
}

// An empty setting selects the built-in key, and so does the built-in key's own text. "abc" gives
// nullopt, and so do 64 'g' characters, which are the length of a 32-byte key in hex but are not
// hex digits.
TEST(UpdateSignatureTest, KeysAndSignatures) {
  const auto builtIn = UpdateKeyFromSetting("");
  ASSERT_TRUE(builtIn.has_value());
  EXPECT_EQ(UpdateKeyFromSetting(kBuiltInUpdatePublicKey), builtIn);
  EXPECT_EQ(UpdateKeyFromSetting("abc"), std::nullopt);
  EXPECT_EQ(UpdateKeyFromSetting(std::string(64, 'g')), std::nullopt);

  // A fresh libsodium key pair for this run, so the built-in key is expected to reject its
  // signatures below.
  test::SigningKey signer;
  // The setting may carry spaces around the hex text and still yields a key.
  const auto key = UpdateKeyFromSetting(" " + signer.PublicHex() + " ");
  ASSERT_TRUE(key.has_value());
  // A kvzb container of a tiny shell script serves as the signed data.
  const std::string data = test::KvzbOf("#!/bin/sh\nexit 0\n");
  const std::string signature = signer.Sign(data);
  const auto bytes = [](const std::string& s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  EXPECT_TRUE(VerifyUpdateSignature(bytes(data), bytes(signature), *key));
  EXPECT_FALSE(VerifyUpdateSignature(bytes(data), bytes(signature), *builtIn));
  std::string changed = data;
  // Flipping the lowest bit of the middle byte is enough to make verification fail.
  changed[changed.size() / 2] ^= 1;
  EXPECT_FALSE(VerifyUpdateSignature(bytes(changed), bytes(signature), *key));
  // The signature must have exactly its full length: one byte short and one byte over are both
  // refused.
  EXPECT_FALSE(VerifyUpdateSignature(bytes(data), bytes(signature.substr(1)), *key));
  EXPECT_FALSE(VerifyUpdateSignature(bytes(data), bytes(signature + "x"), *key));
  // The line the maker's signing puts before the package.
  EXPECT_EQ(UpdateSignedLine({"D1", "0250", "0300"}), "KV-CDPlayer patch D1 0250-0300\n");
}

// The patch program writes "patched" and its first argument into a file named applied in its own
// folder, which the first worker test reads after ApplyPatch.
const std::string kPatchProgram = "#!/bin/sh\necho \"patched $1\" > \"$(dirname \"$0\")/applied\"\n";

// The gateway as the HTTP proxy and pyftpdlib on a free port of the same host.
struct UpdateServers {
  // ftp is built from ftpRoot.path(). This works because ftpRoot is declared before ftp and
  // members are initialised in declaration order; swapping the two would hand the server the path
  // of a folder not yet constructed.
  UpdateServers() : ftp(ftpRoot.path(), test::kUpdateUser, test::kUpdatePassword) {}
  // Writes the gateway's answers for the access test and the version query, each ending in a
  // newline, before any server starts. Because of &&, ftp.Start() is not tried when the gateway
  // fails.
  bool Start(const std::string& version, const std::string& access = "800 Access granted") {
    test::WriteFile(gateway.Entries() / "upgrade-access.txt", access + "\n");
    test::WriteFile(gateway.Entries() / "upgrade-version.txt", version + "\n");
    return gateway.Start() && ftp.Start();
  }
  // Points the HTTP side at the gateway as proxy and the FTP side at the local server, both on
  // loopback, with short connect and idle limits and the test account.
  UpdateRequest Request() const {
    UpdateRequest r;
    r.host = "127.0.0.1";
    r.ftpPort = ftp.Port();
    r.productCode = "D1";
    r.currentVersion = "02.50";
    r.http.proxy.useProxy = true;
    r.http.proxy.address = "127.0.0.1";
    r.http.proxy.port = gateway.Port();
    r.http.limits.connectTimeout = 5s;
    r.http.limits.idleTimeout = 10s;
    r.ftpLimits.connectTimeout = 5s;
    r.ftpLimits.idleTimeout = 10s;
    r.user = test::kUpdateUser;
    r.password = test::kUpdatePassword;
    // The test's own public key replaces the built-in one, so packages signed with key are
    // accepted.
    r.publicKey = key.PublicHex();
    // The worker's private folder goes inside this scratch folder, which TempContents lists.
    r.tempFolder = temp.str();
    return r;
  }
  // What the private folders in the temporary folder hold, as "folder/name" lines.
  std::vector<std::string> TempContents() const {
    std::vector<std::string> names;
    // Paths are made relative to the temporary folder, and folders are listed as well as files.
    for (const auto& e : std::filesystem::recursive_directory_iterator(temp.path()))
      names.push_back(std::filesystem::relative(e.path(), temp.path()).string());
    // Sorted so that a folder comes before the files inside it, since its name is a prefix of
    // theirs.
    std::sort(names.begin(), names.end());
    return names;
  }
  test::SigningKey key;
  test::CddbGateway gateway;
  test::ScratchDir ftpRoot;
  test::FtpServer ftp;
  test::ScratchDir temp;
};

// A full update from 02.50 to 03.00: access test, version query, FTP download, signature check and
// expansion into an owner-only program.
TEST(UpdateWorkerTest, SignedPatchIsDownloadedCheckedAndExpandedOwnerOnly) {
  UpdateServers s;
  // Big enough to take many receives, so the progress runs through the download range.
  std::string program = kPatchProgram + "# " + std::string(200000, 'x') + "\n";
  // PutPatch returns the container bytes as served; their size is what the download counts must
  // reach.
  const std::string container = test::PutPatch(s.ftpRoot.path(), "0250-0300.kvzb", program, &s.key);
  // The version answer is newer than the request's 02.50, so a download is due.
  ASSERT_TRUE(s.Start("800 03.00"));
  platform::WorkerBlock block;
  UpdateState state;
  // RunUpdate is called on this thread; its result and progress land in block, and its findings in
  // state.
  RunUpdate(block, s.Request(), state);
  ASSERT_EQ(block.result.load(), kUpdateSuccess) << s.ftp.Log() << s.gateway.Log();
  EXPECT_TRUE(state.serverReached);
  EXPECT_FALSE(state.upToDate);
  EXPECT_TRUE(state.patchReady);
  EXPECT_EQ(state.stage.load(), static_cast<int>(UpdateStage::Completed));
  EXPECT_EQ(block.progress.load(), 100);
  EXPECT_EQ(state.NewVersionText(), "3.0");
  // Both counts match the container, not the expanded program and not the signature file.
  EXPECT_EQ(state.download.expectedSize.load(), static_cast<long long>(container.size()));
  EXPECT_EQ(state.download.received.load(), static_cast<long long>(container.size()));

  const std::string patch = state.PatchPath();
  // The local name D1-0250-0300.kvzb loses its extension once the package is expanded.
  EXPECT_EQ(std::filesystem::path(patch).filename(), "D1-0250-0300");
  EXPECT_EQ(test::ReadFile(patch), program);
  struct stat st {};
  ASSERT_EQ(::stat(patch.c_str(), &st), 0);
  // Masking with 07777 keeps only the permission and special bits, and only the owner's read,
  // write and execute may be set, on the program as on its folder.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  struct stat folder {};
  ASSERT_EQ(::stat(std::filesystem::path(patch).parent_path().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 07777, 0700u);
  // Only the patch program stays: the package and its signature are gone.
  const auto contents = s.TempContents();
  // Two entries: the private folder and, sorted after it, the program inside it.
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(std::filesystem::path(contents[1]).filename(), "D1-0250-0300");

  const auto requests = s.gateway.Requests();
  // Exactly two HTTP requests in this order. rfind with position 0 checks that each request starts
  // with the given line, in the absolute form a proxy receives.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind("GET http://127.0.0.1/cgi-bin/upgrade?action=access-test HTTP/1.0\r\n", 0), 0u);
  EXPECT_EQ(requests[1].rfind("GET http://127.0.0.1/cgi-bin/upgrade?action=get-version&product=D1 HTTP/1.0\r\n", 0),
            0u);

  // Applying starts the program directly with the program folder as its argument.
  pid_t pid = -1;
  // The folder name holds a space, so it has to arrive as one argument for the script to write it
  // whole.
  ASSERT_TRUE(ApplyPatch(patch, "/opt/kv player", &pid));
  int status = 0;
  // The child is waited for before applied is read, since the script writes that file only while
  // it runs.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(test::ReadFile(std::filesystem::path(patch).parent_path() / "applied"), "patched /opt/kv player\n");
}

// A package the maker signed for another upgrade, served again under this upgrade's name by someone
// on the way (plain HTTP and FTP), is refused like a forged one.
TEST(UpdateWorkerTest, UnsignedWronglySignedOrDamagedPatchesNeverBecomeReady) {
  // A second key, different from the one the request names, for the another-key case.
  test::SigningKey stranger;
  // D1 from 0250 to 0300, read from the package name, is the upgrade the request asks for.
  const UpdatePackageId thisUpgrade = test::PackageIdOf("0250-0300.kvzb");
  struct Case {
    const char* name;
    int kind;  // 0 no signature, 1 another key, 2 signed garbage, 3 truncated signature,
               // 4 our key for `signedFor`, 5 our key over the container alone
    UpdatePackageId signedFor;
  } cases[] = {{"unsigned", 0, {}},
               {"another key", 1, {}},
               {"signed but not a package", 2, {}},
               {"short signature", 3, {}},
               {"signed for an older new version", 4, {"D1", "0250", "0290"}},
               {"signed for another current version", 4, {"D1", "0200", "0300"}},
               {"signed for another product", 4, {"D2", "0250", "0300"}},
               {"container signed without its upgrade", 5, {}}};
  // Each case gets fresh servers and folders, so no file of one case is left over for the next.
  for (const Case& c : cases) {
    UpdateServers s;
    const auto root = s.ftpRoot.path();
    switch (c.kind) {
      // A package with no .sig file beside it.
      case 0: test::PutPatch(root, "0250-0300.kvzb", kPatchProgram, nullptr); break;
      case 1: test::PutPatch(root, "0250-0300.kvzb", kPatchProgram, &stranger); break;
      case 2:
        test::WriteFile(root / "D1/0250-0300.kvzb", "not a package");
        // The signature is made exactly as for a real package, but over bytes that are not a kvzb
        // container.
        test::WriteFile(root / "D1/0250-0300.kvzb.sig", test::SignPackage(s.key, thisUpgrade, "not a package"));
        break;
      case 3: {
        const std::string container = test::PutPatch(root, "0250-0300.kvzb", kPatchProgram, nullptr);
        // 63 bytes, one short of crypto_sign_BYTES.
        test::WriteFile(root / "D1/0250-0300.kvzb.sig", test::SignPackage(s.key, thisUpgrade, container).substr(0, 63));
        break;
      }
      // Signed with the right key, but the signed line is built from signedFor instead of this
      // upgrade's product and versions.
      case 4: test::PutPatch(root, "0250-0300.kvzb", kPatchProgram, &s.key, c.signedFor); break;
      case 5: {
        const std::string container = test::PutPatch(root, "0250-0300.kvzb", kPatchProgram, nullptr);
        // Signed over the container alone, without the line that names the upgrade.
        test::WriteFile(root / "D1/0250-0300.kvzb.sig", s.key.Sign(container));
        break;
      }
    }
    ASSERT_TRUE(s.Start("800 03.00")) << c.name;
    platform::WorkerBlock block;
    UpdateState state;
    RunUpdate(block, s.Request(), state);
    // Every kind ends with the same bad-patch result and no path.
    EXPECT_EQ(block.result.load(), kUpdateBadPatch) << c.name << s.ftp.Log();
    EXPECT_FALSE(state.patchReady) << c.name;
    EXPECT_EQ(state.PatchPath(), "") << c.name;
    EXPECT_EQ(s.TempContents(), std::vector<std::string>{}) << c.name;
  }
}

// A server that sends far more than a signature is cut off while it sends, not read to the end.
TEST(UpdateWorkerTest, OversizedSignatureIsRefusedWhileItArrives) {
  UpdateServers s;
  const std::string container = test::PutPatch(s.ftpRoot.path(), "0250-0300.kvzb", kPatchProgram, nullptr);
  test::WriteFile(s.ftpRoot.path() / "D1/0250-0300.kvzb.sig",
                  test::SignPackage(s.key, test::PackageIdOf("0250-0300.kvzb"), container) + std::string(4 << 20, '\0'));
  ASSERT_TRUE(s.Start("800 03.00"));
  platform::WorkerBlock block;
  UpdateState state;
  RunUpdate(block, s.Request(), state);
  EXPECT_EQ(block.result.load(), kUpdateBadPatch);
  EXPECT_FALSE(state.patchReady);
  // Nothing of the partial signature stays in the temporary folder.
  EXPECT_EQ(s.TempContents(), std::vector<std::string>{});
  // The page keeps showing the package's own counts.
  EXPECT_EQ(state.download.received.load(), static_cast<long long>(container.size()));
  // The server writes its transfer line only once it has noticed the broken data connection.
  std::string log = s.ftp.Log();
  // Polls the log up to 100 times at 50 ms intervals, about five seconds, until the signature's
  // transfer line shows up.
  for (int i = 0; i < 100 && log.find("0250-0300.kvzb.sig completed=") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    log = s.ftp.Log();
  }
  // The transfer must be logged as not completed, and never as completed.
  EXPECT_NE(log.find("0250-0300.kvzb.sig completed=0"), std::string::npos) << log;
  EXPECT_EQ(log.find("0250-0300.kvzb.sig completed=1"), std::string::npos) << log;
}

// The signature comes in the same session but is counted apart: while it downloads (here held up
// by the server for a second) the page still reads the package's size and received count.
TEST(UpdateWorkerTest, TheSignatureDoesNotShowInThePackageCounts) {
  UpdateServers s;
  // 60,000 letters that do not compress keep the package from being tiny.
  const std::string container =
      test::PutPatch(s.ftpRoot.path(), "0250-0300.kvzb", kPatchProgram + "# " + test::Incompressible(60000), &s.key);
  const long long size = static_cast<long long>(container.size());
  // Files ending in .sig are held back for 1000 ms, which leaves time to sample the counts while
  // the signature downloads.
  s.ftp.SetSlowStart(".sig", 1000);
  ASSERT_TRUE(s.Start("800 03.00"));
  platform::WorkerBlock block;
  UpdateState state;
  // True while any .sig file is in the temporary tree; an error from a file vanishing during the
  // walk just ends the search.
  const auto signatureFileThere = [&s] {
    std::error_code error;  // the worker removes files meanwhile
    for (auto it = std::filesystem::recursive_directory_iterator(s.temp.path(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->path().extension() == ".sig") return true;
    return false;
  };
  std::atomic<bool> running{true};
  std::atomic<long long> samples{0}, whileSignature{0};
  // Both start at the package size and change only when a sample differs, so they still equal it
  // at the end only if every sample taken during the signature did.
  long long shownExpected = size, shownReceived = size;
  std::thread watcher([&] {
    while (running.load()) {
      // The file first, then the counts: the package is complete by the time the file is there.
      if (signatureFileThere()) {
        const long long expected = state.download.expectedSize.load(), received = state.download.received.load();
        ++whileSignature;
        // One comma expression sets both shown values from the same sample.
        if (expected != size || received != size) shownExpected = expected, shownReceived = received;
      }
      ++samples;
      std::this_thread::sleep_for(1ms);
    }
  });
  while (samples.load() == 0) std::this_thread::sleep_for(1ms);  // watching before the worker starts
  RunUpdate(block, s.Request(), state);
  // The watcher is stopped only after RunUpdate has returned, and it is joined before its results
  // are read.
  running = false;
  watcher.join();
  ASSERT_EQ(block.result.load(), kUpdateSuccess) << s.ftp.Log();
  EXPECT_GT(whileSignature.load(), 0) << "the signature's download was never seen";
  EXPECT_EQ(shownExpected, size) << "another size was shown";
  EXPECT_EQ(shownReceived, size) << "another received count was shown";
  EXPECT_EQ(state.download.expectedSize.load(), size);
  EXPECT_EQ(state.download.received.load(), size);
}

TEST(UpdateWorkerTest, ServerAnswersAndFailures) {
  // A non-800 access answer such as 910, or a page with no status, means not reached. After a good
  // access test, the same or an older version means up to date, and 911 or 404 pass through as the
  // result. 04.00 fails the download because only a 0250-0300 package is on the server.
  struct Case {
    const char* name;
    std::string access, version;
    int result;
    bool reached, upToDate;
  } cases[] = {
      {"no newer version", "800 ok", "800 02.50", kUpdateNoNewer, true, true},
      {"older version", "800 ok", "800 02.00", kUpdateNoNewer, true, true},
      {"unknown product", "910 Product unknown", "800 03.00", 910, false, false},
      {"internal error on get-version", "800 ok", "911 Internal error", 911, true, false},
      {"other status", "800 ok", "404 Not here", 404, true, false},
      {"error page instead of a status", "<html>", "800 03.00", kUpdateBadPatch, false, false},
      {"version that is no DD.DD", "800 ok", "800 3.5/../x", kUpdateBadPatch, true, false},
      {"patch missing on the server", "800 ok", "800 04.00", kUpdateDownloadFailed, true, false},
  };
  for (const Case& c : cases) {
    UpdateServers s;
    // Only the 0250-0300 package exists, so a 04.00 answer names a file the server does not have.
    test::PutPatch(s.ftpRoot.path(), "0250-0300.kvzb", kPatchProgram, &s.key);
    ASSERT_TRUE(s.Start(c.version, c.access)) << c.name;
    platform::WorkerBlock block;
    UpdateState state;
    RunUpdate(block, s.Request(), state);
    EXPECT_EQ(block.result.load(), c.result) << c.name;
    EXPECT_EQ(state.serverReached.load(), c.reached) << c.name;
    EXPECT_EQ(state.upToDate.load(), c.upToDate) << c.name;
    EXPECT_FALSE(state.patchReady) << c.name;
    // No case may leave anything in the temporary folder.
    EXPECT_EQ(s.TempContents(), std::vector<std::string>{}) << c.name;
  }
}

TEST(UpdateWorkerTest, UnreachableServerWrongAccountAndStop) {
  UpdateServers s;
  test::PutPatch(s.ftpRoot.path(), "0250-0300.kvzb", kPatchProgram, &s.key);
  ASSERT_TRUE(s.Start("800 03.00"));
  {
    UpdateRequest r = s.Request();
    // With nothing listening on the proxy port, the very first HTTP exchange fails.
    r.http.proxy.port = test::ClosedPort();
    platform::WorkerBlock block;
    UpdateState state;
    RunUpdate(block, r, state);
    EXPECT_EQ(block.result.load(), kUpdateUnreachable);
    EXPECT_FALSE(state.serverReached);
  }
  {
    UpdateRequest r = s.Request();
    // A wrong FTP password fails the logon after the stage has already moved to downloading.
    r.password = "wrong!";
    platform::WorkerBlock block;
    UpdateState state;
    RunUpdate(block, r, state);
    EXPECT_EQ(block.result.load(), kUpdateLogonFailed);
    EXPECT_EQ(state.stage.load(), static_cast<int>(UpdateStage::Downloading));
  }
  {
    platform::WorkerBlock block;
    // With cancel set before the start, the result is the stop code.
    block.cancel = true;
    UpdateState state;
    RunUpdate(block, s.Request(), state);
    EXPECT_EQ(block.result.load(), kUpdateStopped);
  }
  // None of the three runs may leave anything behind.
  EXPECT_EQ(s.TempContents(), std::vector<std::string>{});
}

// The package arrives through the active-mode data connection, which the client accepts: Stop must
// reach that socket too, not only the control connection.
TEST(UpdateWorkerTest, StopDuringTheActiveModeDownloadEndsItPromptly) {
  UpdateServers s;
  // Bytes that do not compress, so the package stays big and trickles for many seconds.
  test::PutPatch(s.ftpRoot.path(), "0250-0300.kvzb", kPatchProgram + "# " + test::Incompressible(300000), &s.key);
  s.ftp.SetSendRate(16 * 1024);
  ASSERT_TRUE(s.Start("800 03.00"));
  platform::WorkerBlock block;
  UpdateState state;
  std::chrono::steady_clock::time_point stoppedAt{};
  // Waits for the first received bytes, or ten seconds at most, then notes the time and sets
  // cancel.
  std::thread stopper([&] {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (state.download.received.load() == 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(10ms);
    stoppedAt = std::chrono::steady_clock::now();
    block.cancel = true;
  });
  RunUpdate(block, s.Request(), state);
  // The time from cancel to RunUpdate's return is what the bound below checks.
  const auto ended = std::chrono::steady_clock::now();
  stopper.join();
  ASSERT_GT(state.download.received.load(), 0) << s.ftp.Log();
  // Far less than the rest of the download (over ten seconds) or the data idle limit (10 s).
  EXPECT_LT(ended - stoppedAt, 3s);
  // Fewer bytes than expected show that the transfer was cut off rather than finished.
  EXPECT_LT(state.download.received.load(), state.download.expectedSize.load());
  EXPECT_EQ(block.result.load(), kUpdateStopped);
  EXPECT_FALSE(state.patchReady);
  EXPECT_EQ(s.TempContents(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv::net
