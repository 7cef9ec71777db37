// The cabinet reader on any bytes: the file table and a full copy into sinks that count and drop.
#include <cstddef>
#include <cstdint>

#include "install/cabinet_reader.h"

namespace {

class CountingSink : public kv::common::ByteSink {
 public:
  bool Write(const void*, std::size_t size) override {
    written += size;
    return true;
  }
  bool Flush() override { return true; }
  std::uint64_t written = 0;
};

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
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::install::MemoryCabinetFileSystem fs(std::span(data, size));
  kv::install::CabinetReader reader(fs);
  reader.ReadFileTable("fuzz.cab");
  AcceptAll handler;
  reader.Copy("fuzz.cab", "", handler);
  return 0;
}
