#pragma once
// KVCDPlay.dbi: the disc index as one object array of CIndexObject in the archive encoding, in
// index order, nothing else.

#include <filesystem>
#include <string>
#include <vector>

#include "player/database/byte_source.h"
#include "player/database/disc_index.h"
#include "player/database/file_io.h"
#include "player/database/file_stamp.h"

namespace kv::db {

// Writes the saved form of `index` to `sink`; false when the sink refused a write.
bool WriteIndex(const DiscIndex& index, ByteSink& sink);
// What an index of `n` entries starts with: their count (2 bytes, or FF FF and 4 bytes).
std::string IndexCountPrefix(std::size_t n);
// Puts the written and fsync'ed file `fd`, which has no name, in place of the index `path`
// through `temp` (a name the caller owns, as the database's writer lock makes it): linked as
// `temp`, renamed over `path`, the folder fsync'ed; the mode of the file it replaces is kept.
// False with `error` set (nothing left under `temp`).
bool PlaceWrittenIndex(int fd, const std::filesystem::path& path, const std::filesystem::path& temp, int* error);
std::string EncodeIndex(const DiscIndex& index);
// Appends the entries read from `source` to `index`; false when the data is not one sound array
// (the entries read so far stay; callers clear the index). Any form the archive allows.
bool DecodeIndex(ByteSource& source, DiscIndex& index);
// The same for a whole saved index in memory, which becomes the store of the (empty) index:
// entries in the form every writer gives are taken where they are, without decoding their texts.
bool DecodeIndexImage(ByteArena bytes, DiscIndex& index);

// The record positions of a saved index file, in its order; false when it is missing or damaged.
bool ReadIndexPositions(const std::filesystem::path& path, std::vector<std::int32_t>& positions,
                        FileIo& io = SystemIo());
// A whole file into `bytes`; false when it can't be opened or read. `stamp` (may be null): the
// stamp of the file that was read.
bool ReadWhole(const std::filesystem::path& path, ByteArena& bytes, FileIo& io, FileStamp* stamp = nullptr);

// Writes the file through a temporary file and a rename; false (`error` set to the errno) when it
// can't be written. `fixedTemp`: the temporary file's name (see PartialFile), else a unique one.
bool WriteIndexFile(const std::filesystem::path& path, const DiscIndex& index, FileIo& io = SystemIo(),
                    int* error = nullptr, const std::filesystem::path& fixedTemp = {});
enum class IndexFileState { Loaded, Missing, Damaged };
// Fills an empty `index` from the file; on Damaged (also when it can't be read) the index is left
// empty. `stamp` (may be null): the stamp of the file read (exists false when Missing).
IndexFileState ReadIndexFile(const std::filesystem::path& path, DiscIndex& index, FileIo& io = SystemIo(),
                             FileStamp* stamp = nullptr);

}  // namespace kv::db
