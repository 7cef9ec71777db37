#pragma once
// A small made-up collection for the PDF tests and the report pictures: discs of several
// categories (one without), tracks with titles and lengths, extended data, CDDB sources and
// custom play lists, all fixed so that every run prints the same.

#include <filesystem>
#include <memory>
#include <vector>

#include "player/database/disque_object.h"

namespace kv::report::testing {

std::vector<std::unique_ptr<db::CDisqueObject>> SampleDiscs();

// `count` more discs with names put together from word lists (for pictures of fuller pages).
std::vector<std::unique_ptr<db::CDisqueObject>> MoreSampleDiscs(int count);

// Saves SampleDiscs() and MoreSampleDiscs(extra) in a database in `folder` (created); false when
// it can't.
bool WriteSampleDatabase(const std::filesystem::path& folder, int extra = 0);

}  // namespace kv::report::testing
