// The cabinet reader on any bytes: the file table (every name checked and shown as a listing shows
// it) and a full copy into sinks that count and drop; unfinished files come back short.
#include <cstddef>
#include <cstdint>

#include "install/cabinet_reader.h"
#include "tests/fuzz/counting_sink.h"

namespace {

using kv::fuzz::CountingSink;

class AcceptAll : public kv::install::CopyHandler {
 public:
  kv::install::CopyFileAnswer OnCopyFile(const kv::install::CabinetFile& file) override {
    if (file.name.size() > 255) __builtin_trap();
    return kv::install::CopyFileAnswer::Write(std::make_unique<CountingSink>());
  }
  int OnCloseFileInfo(const kv::install::CabinetFile& file, std::unique_ptr<kv::common::ByteSink> sink,
                      bool) override {
    // A closed file has exactly its stated size.
    if (static_cast<CountingSink&>(*sink).written != file.cbFile) __builtin_trap();
    return 1;
  }
  void OnFileFailed(const kv::install::CabinetFile& file, std::unique_ptr<kv::common::ByteSink> sink) override {
    // Handed back unfinished: never more than the file's size, and never a copy that was not asked for.
    if (!sink || static_cast<CountingSink&>(*sink).written > file.cbFile) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::install::MemoryCabinetFileSystem fs(std::span(data, size));
  kv::install::CabinetReader reader(fs);
  if (auto files = reader.ReadFileTable("fuzz.cab")) {
    for (const auto& file : *files) {
      const auto check = kv::install::CheckCabinetName(file.name, file.attribs);
      const std::string shown = kv::install::DisplayCabinetName(file.name, file.attribs);
      // A name that passes always gives a path.
      if (check.problem == kv::install::CabNameProblem::None && check.path.empty()) __builtin_trap();
      kv::install::DescribeNameProblem(check.problem, shown);
    }
  }
  AcceptAll handler;
  if (!reader.Copy("fuzz.cab", "", handler)) kv::install::DescribeCabError(reader.error());
  return 0;
}
