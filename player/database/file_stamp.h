#pragma once
// What tells one version of a file from another without reading it: device, inode, size and the
// modification and change times. A whole-file rewrite (temporary file and rename) always gives a
// new stamp; so does any write in place.

#include <cstdint>
#include <filesystem>

namespace kv::db {

struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of an open file; false (errno set) when it can't be read.
bool StampOf(int fd, FileStamp& out);
// The stamp of the file under `path` (exists false when there is none).
FileStamp StampOf(const std::filesystem::path& path);
// Whether any later write is sure to change the stamp: a file system stores its times in ticks (up
// to 2 s), so a write in the same tick as the last one can leave them as they were. Settled when
// the modification time lies a few seconds before now (every write sets it to the time of the
// write, which then differs).
bool StampIsSettled(const FileStamp& stamp);

}  // namespace kv::db
