/*
 * Implements the memory copy handler's file callbacks and the helper that runs a reader over a
 * cabinet held in a string. Every file gets a VectorSink unless copyAnswer decides otherwise. On
 * close or on failure, the sink's bytes are copied into the handler's maps.
 */
#include "tests/install/cabinet_test_support.h"

namespace kv::test {

install::CopyFileAnswer MemoryCopyHandler::OnCopyFile(const install::CabinetFile& f) {
  events.push_back("copy " + f.name);
  if (copyAnswer) {
    auto answer = copyAnswer(f);
    // Skip, Abort and Fail answers, and Write with its own sink, are returned as given. Write with
    // a null sink falls through to a fresh VectorSink.
    if (answer.kind != install::CopyFileAnswer::Kind::Write || answer.sink) return answer;
  }
  return install::CopyFileAnswer::Write(std::make_unique<common::VectorSink>());
}

int MemoryCopyHandler::OnCloseFileInfo(const install::CabinetFile& f, std::unique_ptr<common::ByteSink> sink,
                                       bool run) {
  events.push_back("close " + f.name);
  // The cast expects the sink to be a VectorSink.
  const auto& bytes = static_cast<common::VectorSink&>(*sink).bytes();
  files[f.name] = std::string(bytes.begin(), bytes.end());
  entries[f.name] = f;
  runFlags[f.name] = run;
  // With no closeAnswer every file is accepted with 1.
  return closeAnswer ? closeAnswer(f) : 1;
}

void MemoryCopyHandler::OnFileFailed(const install::CabinetFile& f, std::unique_ptr<common::ByteSink> sink) {
  failed.push_back(f.name);
  const auto& bytes = static_cast<common::VectorSink&>(*sink).bytes();
  partial[f.name] = std::string(bytes.begin(), bytes.end());
}

install::CabErrorRecord CopyFromMemory(const std::string& cabinet, MemoryCopyHandler& handler) {
  install::MemoryCabinetFileSystem fs(
      std::span(reinterpret_cast<const std::uint8_t*>(cabinet.data()), cabinet.size()));
  install::CabinetReader reader(fs);
  const bool ok = reader.Copy("payload.cab", "", handler);
  install::CabErrorRecord e = reader.error();
  // A success that still reports an error gets code -1, so tests comparing codes fail visibly.
  if (ok && e.present) e.code = -1;  // success must leave no error behind
  return e;
}

}  // namespace kv::test
