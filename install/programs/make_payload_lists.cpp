// Build-time helper: writes the player's built-in CDDB lists as "Sites.sav" and "Categories.sav"
// into a folder, for the installer's payload.
//   kvcd-payload-lists FOLDER
#include <cstdio>
#include <filesystem>

#include "player/cddb/cddb_lists.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvcd-payload-lists FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  if (!kv::cddb::SaveSites(folder / "Sites.sav", kv::cddb::DefaultSites()) ||
      !kv::cddb::SaveCategories(folder / "Categories.sav", kv::cddb::DefaultCategories())) {
    std::fprintf(stderr, "kvcd-payload-lists: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
