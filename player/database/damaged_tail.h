#pragma once
// Keeping the bytes of a damaged tail of the database beside it before they are cut off.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "player/database/file_io.h"

namespace kv::db {

// Copies bytes [from, end) of the open database `fd` to a new side file in `folder`
// ("KVCDPlay.dbd.damaged", then "-2", "-3", ...), fsync'ed, through `io`; its path, or nullopt
// (no side file left, `error` set to the errno) on failure.
std::optional<std::filesystem::path> KeepDamagedTail(const std::filesystem::path& folder, int fd, std::uint64_t from,
                                                      std::uint64_t end, FileIo& io, int* error = nullptr);

// What the user is told.
std::string DamagedTailNotice(std::uint64_t bytes, const std::filesystem::path& sideFile);

}  // namespace kv::db
