/*
 * Turns a command-line word into a disc. A "toc:" text is parsed directly; any other word must
 * name an existing path or a /dev/ node, which is read as an image or a drive, and its table of
 * contents is then checked. Each failure prints its message and leaves the exit status in
 * `status`.
 */
#include "tools/kvcd/disc_argument.h"

#include <filesystem>

#include "player/playback/source_toc.h"
#include "tools/kvcd/command_line.h"

namespace kv::kvcd {

bool NamesASource(const std::string& word) {
  std::error_code ec;
  // A /dev/ word is accepted without a check; with the error_code overload, a failing check counts
  // as "does not exist" instead of throwing.
  return word.rfind("/dev/", 0) == 0 || std::filesystem::exists(word, ec);
}

std::optional<playback::SourceDisc> DiscOfArgument(const std::string& word, int& status) {
  std::string error;
  if (word.rfind("toc:", 0) == 0) {
    // substr(4) drops the "toc:" prefix.
    auto toc = db::ParseTocText(std::string_view(word).substr(4), error);
    if (!toc) {
      status = BadArguments("bad table of contents: " + error);
      return std::nullopt;
    }
    return playback::SourceDisc{*toc, std::nullopt};
  }
  if (!NamesASource(word)) {
    status = BadArguments("no such image or drive: " + word);
    return std::nullopt;
  }
  std::optional<playback::SourceDisc> disc = playback::ReadSourceDisc(word, error);
  if (!disc) {
    // The reader's message is used unchanged when it already names the word, so the name never
    // appears twice.
    status = Failed(error.find(word) != std::string::npos ? error : "cannot read " + word + ": " + error);
    return std::nullopt;
  }
  if (std::string problem = db::CheckTableOfContents(disc->toc); !problem.empty()) {
    status = Failed(word + ": " + problem);
    return std::nullopt;
  }
  return disc;
}

}  // namespace kv::kvcd
