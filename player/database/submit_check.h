#pragma once
// What CheckSubmittable needs from outside the record: the CDDB category names the program knows
// and a way to show its warning. Kept small so the record stays free of UI and network.

#include <string>
#include <vector>

namespace kv::db {

class KnownCategories {
 public:
  virtual ~KnownCategories() = default;
  // The CDDB category names (compared by the record without regard to case).
  virtual std::vector<std::string> CategoryNames() const = 0;
};

class SubmitWarning {
 public:
  virtual ~SubmitWarning() = default;
  // Shows the warning message box with `text` (lines separated by '\n').
  virtual void Warn(const std::string& text) = 0;
};

// The warning texts, in the order CheckSubmittable tests them.
inline constexpr const char* kSubmitNoDiscId =
    "KV-CDPlayer cannot submit the disc:\nThe CDDB Disc ID is undefined. You must insert the original disc in "
    "your CD-ROM drive.";
inline constexpr const char* kSubmitNoTitle = "KV-CDPlayer cannot submit the disc:\nThe DISC TITLE field is blank.";
inline constexpr const char* kSubmitNoArtist = "KV-CDPlayer cannot submit the disc:\nThe ARTIST field is blank.";
inline constexpr const char* kSubmitNoCategory = "KV-CDPlayer cannot submit the disc:\nThe CATEGORY field is blank.";
inline constexpr const char* kSubmitBadCategory =
    "KV-CDPlayer cannot submit the disc:\nThe CATEGORY field is not a valid choice.";
inline constexpr const char* kSubmitNoTrackTitles =
    "KV-CDPlayer cannot submit the disc:\nAll the TRACK TITLES are blank.";

}  // namespace kv::db
