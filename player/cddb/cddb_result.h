#pragma once
// The result of a CDDB lookup, as every lookup worker reports it and every window reads it.

#include <string>

#include "platform/prompter.h"

namespace kv::cddb {

enum class CddbQueryResult { Success = 0, Cancelled = 1, Failed = 2, NoMatch = 3 };

// "Success", "Cancelled", "Failed", "NoMatch".
const char* CddbQueryResultName(CddbQueryResult result);

// What a lookup the user asked for tells at its end: the error 52 with the site for Failed, the
// information 51 for NoMatch; nothing (id 0, no text) for Success and Cancelled. `limitReason`:
// why a lookup the whole-lookup limit ended failed (CddbQueryHooks::overLimit); the error names it
// on a line of its own.
struct LookupMessage {
  int id = 0;
  std::string text;
  bool error = false;
};
LookupMessage LookupEndMessage(CddbQueryResult result, const std::string& site, const std::string& limitReason = {});
// Shows that message, if any, through `prompter` (as an error or an information).
void TellLookupEnd(platform::Prompter& prompter, CddbQueryResult result, const std::string& site,
                   const std::string& limitReason = {});

}  // namespace kv::cddb
