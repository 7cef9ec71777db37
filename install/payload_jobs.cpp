/*
 * Holds the bodies of the two installation workers. The first writes the embedded cabinet to a new
 * temporary file in kPayloadChunk pieces, passing the job's gate and checking the abort flag
 * before each piece. The second checks that the temporary file is a cabinet, splits its path into
 * folder and name, and has CabinetReader::Copy extract it through a FileExtractionHandler. Each
 * records its outcome only in its job block.
 */
#include "install/payload_jobs.h"

#include <cstdio>

#include "install/cabinet_reader.h"
#include "platform/files.h"

namespace kv::install {

void CopyPayloadToTempFile(PayloadCopyJob& job, const std::atomic<bool>& abortRequested) {
  if (!job.module) {
    job.result = kPayloadMissing;
    return;
  }
  // The payload is the resource named "MAIN" of type "CAB".
  auto payload = job.module->Find("MAIN", "CAB");
  if (!payload) {
    job.result = kPayloadMissing;
    return;
  }
  auto name = platform::CreateUniqueTempFile(platform::TempFolder());
  if (!name) {
    job.result = kPayloadNoTempFile;
    return;
  }
  // The name is stored before the file is opened, so it is known to the job even when opening or
  // writing fails.
  job.tempFileName = *name;
  // "e" is the glibc flag that opens the file close-on-exec.
  std::FILE* f = std::fopen(name->c_str(), "wbe");
  if (!f) {
    job.result = kPayloadNoTempFile;
    return;
  }
  std::size_t at = 0;
  while (at < payload->size()) {
    // Pass may hold the worker while paused. Abort is read after it, so an abort during a pause
    // stops the copy before the next write.
    job.gate.Pass();
    // Breaking here still ends with kPayloadCopied when the close succeeds, and leaves a partial
    // file behind.
    if (abortRequested.load()) break;
    const std::size_t n = std::min(kPayloadChunk, payload->size() - at);
    if (std::fwrite(payload->data() + at, 1, n, f) != n) {
      std::fclose(f);
      job.result = kPayloadWriteFailed;
      return;
    }
    at += n;
    job.progress += static_cast<long long>(n);
  }
  job.result = std::fclose(f) == 0 ? kPayloadCopied : kPayloadWriteFailed;
}

void ExtractPayload(ExtractJob& job, ExtractionObserver& observer, const std::set<std::string>& executables) {
  DiskCabinetFileSystem fs;
  CabinetReader reader(fs);
  {
    auto stream = fs.Open(job.cabinetPath);
    if (!stream) {
      job.result = kExtractCannotOpen;
      return;
    }
    if (!reader.IsCabinet(*stream)) {
      job.error = reader.error();
      job.result = kExtractNotACabinet;
      return;
    }
  }
  // For "/tmp/abc", folder is "/tmp/" and name is "abc". Without a slash, folder is "" and name is
  // the whole path.
  const std::size_t slash = job.cabinetPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : job.cabinetPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? job.cabinetPath : job.cabinetPath.substr(slash + 1);
  FileExtractionHandler handler(job.targetFolder, observer, executables);
  // On failure the reader's error record is kept in the job for diagnostics.
  if (!reader.Copy(name, folder, handler)) {
    job.error = reader.error();
    job.result = kExtractCopyFailed;
    return;
  }
  job.result = kExtracted;
}

}  // namespace kv::install
