#pragma once
// The two workers of an installation. The first copies the embedded cabinet "MAIN" (type "CAB")
// into a temporary file; the second extracts that file into the target folder. Each reports
// through its job block: `progress` is the bytes done, `result` the code below, `done` set last
// (by WorkerThread). Both pass the block's pause gate between chunks / files, and read the
// installation's abort flag there.
//
// Thread rules: the user-interface thread fills a job before starting its worker and reads
// `tempFileName` only after `done`; the worker alone writes the counters and the result.

#include <atomic>
#include <set>
#include <string>

#include "common/resources.h"
#include "install/file_extraction.h"
#include "platform/worker.h"

namespace kv::install {

enum PayloadCopyResult {
  kPayloadCopied = 0,
  kPayloadMissing = 1,
  kPayloadNotLoadable = 2,
  kPayloadNotLocked = 3,
  kPayloadNoTempFile = 4,
  kPayloadWriteFailed = 5,
};

enum ExtractResult {
  kExtracted = 0,
  kExtractNoReader = 1,
  kExtractCannotOpen = 2,
  kExtractNotACabinet = 3,
  kExtractCopyFailed = 4,
  kExtractDestroyFailed = 5,
};

constexpr std::size_t kPayloadChunk = 32767;

struct PayloadCopyJob : platform::WorkerBlock {
  const common::ResourceModule* module = nullptr;
  std::string tempFileName;  // set by the worker once the file exists
};

struct ExtractJob : platform::WorkerBlock {
  std::string cabinetPath;
  std::string targetFolder;  // ends with '/'
  CabErrorRecord error;      // the reader's error record, for diagnostics (read after done)
};

// Body of the first worker. An abort stops the copy with result 0 and a partial file.
void CopyPayloadToTempFile(PayloadCopyJob& job, const std::atomic<bool>& abortRequested);

// Body of the second worker. `observer` receives every file event (on the worker's thread).
void ExtractPayload(ExtractJob& job, ExtractionObserver& observer, const std::set<std::string>& executables);

}  // namespace kv::install
