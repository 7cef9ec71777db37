#pragma once
// A copy handler that keeps every file in memory and records the notifications, for reader tests.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "install/cabinet_reader.h"

namespace kv::test {

class MemoryCopyHandler : public install::CopyHandler {
 public:
  std::vector<std::string> events;            // "info", "partial NAME", "copy NAME", "close NAME", "next NAME"
  std::map<std::string, std::string> files;   // name -> data, for files closed
  std::map<std::string, install::CabinetFile> entries;
  std::map<std::string, bool> runFlags;
  std::vector<std::string> failed;            // files handed back unfinished, with what they got
  std::map<std::string, std::string> partial;
  // Optional answers; by default every file is written and closed with 1.
  std::function<install::CopyFileAnswer(const install::CabinetFile&)> copyAnswer;
  std::function<int(const install::CabinetFile&)> closeAnswer;

  void OnCabinetInfo(const install::CabinetInfo&) override { events.push_back("info"); }
  void OnPartialFile(const install::CabinetFile& f) override { events.push_back("partial " + f.name); }
  void OnNextCabinet(const std::string& name) override { events.push_back("next " + name); }
  void OnFileFailed(const install::CabinetFile& f, std::unique_ptr<common::ByteSink> sink) override;
  install::CopyFileAnswer OnCopyFile(const install::CabinetFile& f) override;
  int OnCloseFileInfo(const install::CabinetFile& f, std::unique_ptr<common::ByteSink> sink, bool run) override;
};

// Copies a cabinet held in memory; the error record of the reader.
install::CabErrorRecord CopyFromMemory(const std::string& cabinet, MemoryCopyHandler& handler);

}  // namespace kv::test
