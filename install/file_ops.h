#pragma once
// File-system operations of the installer and the uninstaller. Paths use '/'; a folder path may
// end with one '/'. Safe from any thread (they touch only the paths given).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::install {

// Free space, in KiB, of the file system that holds `path` (or, while it does not exist yet, its
// nearest existing parent); -1 when it cannot be queried.
std::int64_t FreeKilobytes(const std::string& path);

// The mount point of the file system that holds `path` (its nearest existing parent); empty when unknown.
std::string MountPointOf(const std::string& path);

// Creates every missing folder of `path`, from the first component below the root on. Fails for an
// empty path or the root alone, for a component that exists but is not a folder, and when a folder
// can't be made. Each folder made is appended to `created` (when given), parents first.
bool CreateFolderPath(const std::string& path, std::vector<std::string>* created = nullptr);

// CreateFolderPath of the folder part of a file path; fails when the path has no '/' or only a leading one.
bool CreateParentFolders(const std::string& filePath, std::vector<std::string>* created = nullptr);

// Deletes the file (making it writable first; a failure is ignored), then removes its folder and
// each parent in turn while they are empty and `mayRemove(folder)` allows it; stops at the first
// folder that is refused or cannot be removed. Folders are passed without a trailing '/'.
void DeleteFileAndEmptyParents(const std::string& filePath,
                               const std::function<bool(const std::string&)>& mayRemove);

// Renames `from` to `to`, both entries of the open folder `folder`, only while `to` does not exist
// (errno EEXIST otherwise); 0 on success, -1 with errno on failure. File systems without the kernel's
// no-replace rename (NFS, CIFS) get RenameByLink, and where links are refused too, a check of the
// name before a plain rename.
int RenameWithoutReplacing(int folder, const char* from, const char* to);

// The link-then-unlink form of RenameWithoutReplacing: the link fails with EEXIST when the name is
// taken, so no existing entry is replaced. Not for folders (they can't be linked).
int RenameByLink(int folder, const char* from, const char* to);

}  // namespace kv::install
