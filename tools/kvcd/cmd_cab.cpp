// kvcd cab list CAB | cab extract CAB DIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "install/cabinet_reader.h"
#include "install/file_extraction.h"
#include "install/file_ops.h"
#include "platform/datetime.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {
namespace {

int ReportCabError(const install::CabErrorRecord& e) {
  std::fprintf(stderr, "kvcd: %s\n", install::DescribeCabError(e).c_str());
  return kExitFailed;
}

int ListCabinet(const std::string& path) {
  install::DiskCabinetFileSystem fs;
  install::CabinetReader reader(fs);
  auto files = reader.ReadFileTable(path);
  if (!files) return ReportCabError(reader.error());
  // Every entry is listed; names that could not be extracted are told after the list.
  std::vector<std::string> refused;
  for (const install::CabinetFile& f : *files) {
    const platform::CivilTime t = platform::UnpackDosDateTime({f.date, f.time});
    const std::string name = install::DisplayCabinetName(f.name, f.attribs);
    std::printf("%u %02d/%02d/%04d %02d:%02d:%02d 0x%04X %s\n", f.cbFile, t.month, t.day, t.year, t.hour, t.minute,
                t.second, f.attribs, name.c_str());
    const install::CabNameProblem problem = install::CheckCabinetName(f.name, f.attribs).problem;
    if (problem != install::CabNameProblem::None) refused.push_back(install::DescribeNameProblem(problem, name));
  }
  std::fflush(stdout);
  for (const std::string& why : refused) std::fprintf(stderr, "kvcd: %s\n", why.c_str());
  return refused.empty() ? kExitOk : kExitFailed;
}

// Extraction into a folder that also notes the files this cabinet cannot give whole.
class ExtractionToFolder : public install::FileExtractionHandler {
 public:
  using FileExtractionHandler::FileExtractionHandler;
  void OnPartialFile(const install::CabinetFile& file) override {
    skipped.push_back(install::DisplayCabinetName(file.name, file.attribs));
  }
  std::vector<std::string> skipped;
};

int ExtractCabinet(const std::string& path, std::string target) {
  if (target.empty()) return BadArguments("cab extract: the target folder name is empty");
  if (!install::CreateFolderPath(std::filesystem::absolute(target).string()))
    return Failed("cannot create the folder " + target);
  if (target.back() != '/') target.push_back('/');
  install::ExtractionObserver observer;  // a file that can't be created ends the extraction
  ExtractionToFolder handler(target, observer);
  install::DiskCabinetFileSystem fs;
  install::CabinetReader reader(fs);
  if (!reader.Copy(path, "", handler)) return ReportCabError(reader.error());
  for (const std::string& name : handler.skipped)
    std::fprintf(stderr, "kvcd: %s not extracted: it begins in a previous cabinet\n", name.c_str());
  return handler.skipped.empty() ? kExitOk : kExitFailed;
}

int RunCabSubcommand(const Invocation& inv) {
  if (inv.args.size() == 2 && inv.args[0] == "list") return ListCabinet(inv.args[1]);
  if (inv.args.size() == 3 && inv.args[0] == "extract") return ExtractCabinet(inv.args[1], inv.args[2]);
  return BadArguments("usage: kvcd cab list CAB | kvcd cab extract CAB DIR");
}

}  // namespace

// File-system errors of std::filesystem end here as a message, never as an uncaught exception.
int RunCabCommand(const Invocation& inv) {
  try {
    return RunCabSubcommand(inv);
  } catch (const std::filesystem::filesystem_error& e) {
    return Failed(e.what());
  }
}

}  // namespace kv::kvcd
