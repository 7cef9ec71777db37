#pragma once
// Prints sorted discs in one layout: the group breaks before each disc (heading, total, the 7-line
// and 3-line rules), the disc itself, and at the end the last group's total and the grand total.

#include <string>

#include "player/database/disque_object.h"
#include "player/report/list_layout.h"
#include "player/report/report_options.h"
#include "player/report/report_page.h"

namespace kv::report {

class ReportWriter {
 public:
  ReportWriter(ReportPage& page, const ReportOptions& options);

  void Disc(const db::CDisqueObject& disc);
  // The open group's total, then "Total: %d discs" for every disc printed.
  void Finish();

  // The group a disc falls in, or empty when the report is not grouped.
  std::string GroupKey(const db::CDisqueObject& disc) const;

 private:
  void GroupBreak(const std::string& key);
  void GroupTotal();

  ReportPage& page_;
  const ReportOptions& options_;
  const ListColumns columns_;
  std::string group_;
  bool inGroup_ = false;
  int groupCount_ = 0;
  int discCount_ = 0;
  bool headingJustPrinted_ = false;
};

inline constexpr const char* kUnknownCategoryGroup = "Unknown Category";
inline constexpr const char* kUnknownArtistGroup = "Unknown Artist";

}  // namespace kv::report
