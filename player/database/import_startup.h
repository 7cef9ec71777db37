#pragma once
// The start-up offer to import the database of version 2.1 installed beside this program, and the
// automatic import it runs (Keep mode, no options dialog).
//
// Threads: the user-interface thread, once the main window exists (the prompter is called).

#include <filesystem>
#include <functional>
#include <string>

#include "player/database/database.h"
#include "platform/prompter.h"

namespace kv::db {

// Where the older installation keeps its database: the program folder's parent +
// "/KV-CDPlayer21/KVCDPlay.dbd".
std::filesystem::path PreviousVersionDatabase(const std::string& programFolder);

// Runs the offer when `autoImportV21` is 0: sets it to 1; when the older database exists, asks
// (string 103) and on Yes runs `importFile` with its path, setting `autoImportV21` back to 0 when
// that reports false (the offer comes again at the next start); on No tells string 105. The caller
// stores `autoImportV21` ("AutoImportV21" in "misc") afterwards. True when the offer was made.
bool OfferPreviousVersionImport(std::int32_t& autoImportV21, const std::string& programFolder,
                                platform::Prompter& prompter,
                                const std::function<bool(const std::filesystem::path&)>& importFile);

// The automatic import: scan, then merge in Keep mode, each worker run to its end on the calling
// thread's behalf. False when nothing was importable (the prompter, when given, says so), or
// when the merge failed; the index is saved by the merge.
bool ImportFileAutomatically(Database& db, const std::filesystem::path& source, platform::Prompter* prompter);

}  // namespace kv::db
