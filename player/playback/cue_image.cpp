/*
 * Loads a CUE sheet as a disc image and serves its audio sectors. LoadCueImage works in order: it
 * reads and parses the sheet, then for each named file it locates the file, opens it and takes its
 * size. For a WAVE file it also finds the data chunk. The sound sizes, in sheet order, feed
 * LayOutCueSheet. Its segments and the open files go to a CueSectorReader, which maps each sector
 * address to a file position. The CD-TEXT comes from the sheet's own lines, or else from its
 * CDTEXTFILE.
 */
#include "player/playback/cue_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/files.h"
#include "player/database/text_util.h"
#include "player/playback/cd_text_packs.h"
#include "player/playback/cue_layout.h"
#include "player/playback/wave_file.h"

namespace kv::playback {
namespace {

// Owns one descriptor and closes it on destruction. A move hands the descriptor over and leaves -1
// behind, so the moved-from handle closes nothing.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to `count` bytes at `offset`; the bytes read, -1 on an error.
ssize_t ReadFully(int fd, void* out, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, static_cast<char*>(out) + done, count - done, static_cast<off_t>(offset + done));
    // EINTR restarts the read; any other error fails the whole call.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // End of file stops the loop, and the short count is returned rather than treated as an error.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// An opened file of the sheet and where its sound lies.
struct SoundFile {
  FileHandle handle;
  std::int64_t offset = 0;
  std::int64_t size = 0;
  bool swapBytes = false;  // MOTOROLA: big-endian samples
};

class CueSectorReader final : public SectorReader {
 public:
  CueSectorReader(std::vector<SoundFile> files, std::vector<CueSegment> segments)
      : files_(std::move(files)), segments_(std::move(segments)) {}

  bool ReadAudio(int lsn, int count, uint8_t* out) override {
    // Zeroed first, so whatever is not read stays silence: gaps, data sectors, and bytes beyond a
    // file.
    std::memset(out, 0, static_cast<std::size_t>(std::max(count, 0)) * kBytesPerFrame);
    std::int64_t at = lsn;
    const std::int64_t end = std::int64_t{lsn} + count;
    while (at < end) {
      // The segment holding `at`: the last one starting at or before it.
      auto it = std::upper_bound(segments_.begin(), segments_.end(), at,
                                 [](std::int64_t value, const CueSegment& s) { return value < s.startLsn; });
      // An address before the first segment is left silent.
      if (it == segments_.begin()) return true;
      const CueSegment& segment = *std::prev(it);
      const std::int64_t segmentEnd = segment.startLsn + segment.frames;
      if (at >= segmentEnd) return true;  // past the lead-out: silence
      const std::int64_t frames = std::min(end, segmentEnd) - at;
      uint8_t* target = out + (at - lsn) * kBytesPerFrame;
      // Data segments and segments without a file stay silent; only a read error fails the call.
      if (segment.audio && segment.file >= 0 && !ReadSound(segment, at, frames, target)) return false;
      // Advances one segment at a time. For example, with lsn 100, count 10 and a segment ending
      // at 104, 4 frames come from this segment and 6 from the next.
      at += frames;
    }
    return true;
  }

 private:
  bool ReadSound(const CueSegment& segment, std::int64_t at, std::int64_t frames, uint8_t* target) {
    const SoundFile& file = files_[static_cast<std::size_t>(segment.file)];
    // The byte position within the file's sound is the segment's byteOffset plus 2352 bytes for
    // each frame into the segment.
    const std::int64_t from = segment.byteOffset + (at - segment.startLsn) * kBytesPerFrame;
    // Only inside the file's sound; what lies past it (a last sector cut short) stays silent.
    const std::int64_t wanted = std::min(frames * kBytesPerFrame, std::max<std::int64_t>(file.size - from, 0));
    if (wanted <= 0) return true;
    const ssize_t got = ReadFully(file.handle.get(), target, static_cast<std::size_t>(wanted), file.offset + from);
    // A short read leaves the rest of the target zeroed.
    if (got < 0) return false;
    if (file.swapBytes)
      for (ssize_t i = 0; i + 1 < got; i += 2) std::swap(target[i], target[i + 1]);
    return true;
  }

  std::vector<SoundFile> files_;
  std::vector<CueSegment> segments_;
};

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code ec;
  // With the error_code overloads, a missing or unreadable path answers false instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// The files in the folder of `full` whose names equal its name but for the case of ASCII letters.
std::vector<std::filesystem::path> MatchesIgnoringCase(const std::filesystem::path& full) {
  std::vector<std::filesystem::path> found;
  const std::string wanted = full.filename().string();
  std::error_code ec;
  // An unreadable folder ends the scan with nothing found.
  std::filesystem::directory_iterator it(full.parent_path(), ec), end;
  for (; !ec && it != end; it.increment(ec))
    if (db::EqualsNoCase(it->path().filename().string(), wanted) && IsRegularFile(it->path())) found.push_back(it->path());
  return found;
}

// Where the file a sheet names is: as written (relative to the sheet's folder), with Windows
// separators, by its name alone beside the sheet; each also with the name taken as Windows-1252;
// failing all, the one file whose name differs only in case (rips made on Windows, where case does
// not count). nullopt with `problem` saying why.
std::optional<std::filesystem::path> FindSheetFile(const std::filesystem::path& folder, const std::string& name,
                                                   std::string& problem) {
  std::vector<std::filesystem::path> places;
  std::vector<std::string> spellings = {name};
  // A name that reads differently as Windows-1252 is tried in both spellings.
  if (const std::string utf8 = platform::AnsiToUtf8(name); utf8 != name) spellings.push_back(utf8);
  for (const std::string& spelling : spellings) {
    std::string slashes = spelling;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    const std::string base = slashes.substr(slashes.find_last_of('/') + 1);
    for (const std::string& candidate : {spelling, slashes, base}) {
      if (candidate.empty()) continue;
      const std::filesystem::path path(candidate);
      // Absolute names are used as they stand; relative names are taken from the sheet's folder.
      places.push_back(path.is_absolute() ? path : folder / path);
    }
  }
  bool folderNamed = false;
  for (const auto& full : places) {
    if (IsRegularFile(full)) return full;
    // A folder under one of the candidate names is remembered, so the error says so instead of
    // calling the file missing.
    folderNamed = folderNamed || IsFolder(full);
  }
  if (folderNamed) {
    problem = "'" + name + "' it names is a folder, not a file";
    return std::nullopt;
  }
  for (const auto& full : places) {
    const auto found = MatchesIgnoringCase(full);
    // Only a single case-insensitive match is accepted; more than one is reported as ambiguous.
    if (found.size() == 1) return found.front();
    if (found.size() > 1) {
      problem = "the file '" + name + "' it names is ambiguous: several files differ from it only in case";
      return std::nullopt;
    }
  }
  problem = "the file '" + name + "' it names is missing";
  return std::nullopt;
}

// The sheet's CD-TEXT: its TITLE and PERFORMER lines, else its CDTEXTFILE; none when a text
// line is malformed or the file does not read.
std::optional<DiscText> SheetText(const CueSheet& sheet, const std::filesystem::path& folder) {
  if (sheet.textMalformed) return std::nullopt;
  DiscText text;
  text.title = DiscTextToAnsi(sheet.title);
  text.artist = DiscTextToAnsi(sheet.performer);
  for (const CueTrack& track : sheet.tracks) text.trackTitles.push_back(DiscTextToAnsi(track.title));
  // The sheet's own lines take precedence; the CDTEXTFILE is read only when they give no text.
  if (!text.Empty()) return text;
  if (sheet.cdTextFile.empty()) return std::nullopt;
  std::string ignored;
  // The problem text is discarded: a missing text file simply means no CD-TEXT.
  const auto found = FindSheetFile(folder, sheet.cdTextFile, ignored);
  const auto bytes = found ? platform::ReadWholeFile(*found, kMaxCdTextBytes) : std::nullopt;
  return bytes ? DecodeCdTextPacks(*bytes) : std::nullopt;
}

}  // namespace

bool HasCueExtension(const std::string& path) {
  // Compares the last four characters, lowercasing ASCII letters: "disc.CUE" passes, a bare "cue"
  // does not.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".cue";
}

namespace {

// The sheet at `path`, read and parsed; nullopt with `error` naming it.
std::optional<CueSheet> ReadCueSheet(const std::string& path, std::string& error) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": " + ec.message();
    return std::nullopt;
  }
  // The size is checked before reading, so an oversized file gets its own error message.
  if (bytes > kMaxCueSheetBytes) {
    error = path + " is too large for a CUE sheet";
    return std::nullopt;
  }
  const auto text = platform::ReadWholeFile(path, kMaxCueSheetBytes);
  if (!text) {
    error = path + ": cannot read the sheet";
    return std::nullopt;
  }
  std::string problem;
  auto sheet = ParseCueSheet(*text, problem);
  if (!sheet) error = path + ": " + problem;
  return sheet;
}

}  // namespace

bool IsCueSheet(const std::string& path) {
  std::string ignored;
  // A file counts as a sheet only when it also parses; the reason for any failure is discarded.
  return HasCueExtension(path) && ReadCueSheet(path, ignored).has_value();
}

std::optional<DiscImage> LoadCueImage(const std::string& path, std::string& error) {
  const auto sheet = ReadCueSheet(path, error);
  if (!sheet) return std::nullopt;
  std::string problem;

  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::vector<SoundFile> files;
  std::vector<std::int64_t> soundBytes;
  for (const CueFile& named : sheet->files) {
    if (named.type == CueFileType::Other) {
      error = path + ": '" + named.name + "' is of type " + named.typeWord +
              "; the player reads BINARY, MOTOROLA and WAVE (16-bit PCM) files";
      return std::nullopt;
    }
    // An empty parent path, as with a bare file name, is taken as the current folder.
    const auto found = FindSheetFile(folder.empty() ? "." : folder, named.name, problem);
    if (!found) {
      error = path + ": " + problem;
      return std::nullopt;
    }
    // O_CLOEXEC keeps the descriptor from being inherited by child processes.
    SoundFile file{FileHandle(::open(found->c_str(), O_RDONLY | O_CLOEXEC))};
    struct stat info {};
    if (file.handle.get() < 0 || ::fstat(file.handle.get(), &info) != 0) {
      error = path + ": cannot read '" + named.name + "'";
      return std::nullopt;
    }
    file.size = info.st_size;
    file.swapBytes = named.type == CueFileType::Motorola;
    if (named.type == CueFileType::Wave) {
      const int fd = file.handle.get();
      const auto data = FindWaveData(
          [fd](std::int64_t offset, void* out, std::size_t count) {
            // The callback succeeds only when every requested byte came back.
            return ReadFully(fd, out, count, offset) == static_cast<ssize_t>(count);
          },
          info.st_size, problem);
      if (!data) {
        error = path + ": '" + named.name + "': " + problem;
        return std::nullopt;
      }
      // For WAVE the sound is the data chunk alone, so its offset and size replace those of the
      // whole file.
      file.offset = data->offset;
      file.size = data->size;
    }
    // soundBytes and files are kept in the same sheet order, so a segment's file index finds the
    // file whose size laid it out.
    soundBytes.push_back(file.size);
    files.push_back(std::move(file));
  }

  auto layout = LayOutCueSheet(*sheet, soundBytes, problem);
  if (!layout) {
    error = path + ": " + problem;
    return std::nullopt;
  }
  DiscImage image;
  image.toc = layout->toc;
  image.reader = std::make_unique<CueSectorReader>(std::move(files), std::move(layout->segments));
  // Text problems never fail the load; the image just has no text.
  image.text = SheetText(*sheet, folder.empty() ? "." : folder);
  return image;
}

}  // namespace kv::playback
