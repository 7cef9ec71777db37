/*
 * Runs the CDDB gateway script as a child process for one test and keeps every file it uses in one
 * scratch folder: entries and the read-fault list under entries, recorded requests under requests,
 * its output in gateway.log and the bound port in a port file. Entries are written before Start
 * launches the script, and Requests and Log read back what it left there.
 */
#include "tests/cddb/gateway.h"

#include <algorithm>
#include <thread>

namespace kv::test {

std::filesystem::path CddbData() { return SourceDir() / "tests/cddb/data"; }

CddbGateway::CddbGateway() : entries_(dir_ / "entries") {
  std::filesystem::create_directories(entries_);
  std::filesystem::create_directories(dir_ / "requests");
}

CddbGateway::~CddbGateway() { process_.reset(); }

// One file per entry, at entries/CATEGORY/DISCID.
void CddbGateway::AddEntry(const std::string& category, const std::string& discId, const std::string& text) {
  WriteFile(entries_ / category / discId, text);
}

void CddbGateway::AddFixture(const std::string& category, const std::string& discId, const std::string& fixture) {
  AddEntry(category, discId, ReadFile(CddbData() / fixture));
}

void CddbGateway::AddReadFault(const std::string& discId, const std::string& answer) {
  const auto file = entries_ / "read-faults.txt";
  // Earlier lines are kept, so faults for several ids build up one per line.
  const std::string before = std::filesystem::exists(file) ? ReadFile(file) : std::string();
  WriteFile(file, before + discId + " " + answer + "\n");
}

bool CddbGateway::Start(const std::vector<std::string>& faults, int port, bool lfHeader) {
  const auto portFile = dir_ / "port";
  std::vector<std::string> argv = {"/usr/bin/python3",
                                   (SourceDir() / "tests/cddb/cddb_gateway.py").string(),
                                   "--entries", entries_.string(),
                                   "--port", std::to_string(port),
                                   "--port-file", portFile.string(),
                                   "--record", (dir_ / "requests").string()};
  for (const auto& f : faults) argv.insert(argv.end(), {"--fault", f});
  if (lfHeader) argv.push_back("--lf-header");
  process_ = std::make_unique<ChildProcess>(argv, (dir_ / "gateway.log").string());
  // Polls up to 500 times, 10 ms apart (about 5 s), for the port the script bound, which is the
  // real one when port is 0. It returns false if the child stops running or never writes the port.
  for (int i = 0; i < 500 && process_->Running(); ++i) {
    if (std::filesystem::exists(portFile)) {
      port_ = std::stoi(ReadFile(portFile));
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> CddbGateway::Requests() const {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "requests"))
    if (e.path().extension() == ".req") files.push_back(e.path());
  // Directory iteration order is unspecified, so sorting by name fixes it.
  std::sort(files.begin(), files.end());
  std::vector<std::string> requests;
  for (const auto& f : files) requests.push_back(ReadFile(f));
  return requests;
}

std::string CddbGateway::Log() const { return ReadFile(dir_ / "gateway.log"); }

}  // namespace kv::test
