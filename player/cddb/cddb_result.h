#pragma once
// The result of a CDDB lookup, as every lookup worker reports it and every window reads it.

namespace kv::cddb {

enum class CddbQueryResult { Success = 0, Cancelled = 1, Failed = 2, NoMatch = 3 };

// "Success", "Cancelled", "Failed", "NoMatch".
const char* CddbQueryResultName(CddbQueryResult result);

}  // namespace kv::cddb
