#pragma once
// Diagnostic trace lines. They go to the file named by $KVCD_DEBUG_LOG (appended) and nowhere
// when it is unset; they never reach the user interface. Safe from any thread.

namespace kv::common {

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kv::common
