/*
 * Appends one printf-style line to the file named by KVCD_DEBUG_LOG, or does nothing when it is
 * unset or empty. The file is opened, written and closed under a mutex on each call.
 */
#include "common/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kv::common {

void Trace(const char* format, ...) {
  const char* path = std::getenv("KVCD_DEBUG_LOG");
  if (!path || !*path) return;
  static std::mutex mutex;  // keeps lines of different threads apart
  std::lock_guard<std::mutex> lock(mutex);
  std::FILE* log = std::fopen(path, "a");
  // A file that cannot be opened silently drops the line.
  if (!log) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(log, format, args);
  va_end(args);
  std::fclose(log);
}

}  // namespace kv::common
