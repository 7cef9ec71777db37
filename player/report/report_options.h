#pragma once
// What a report prints: the layout and its options, as the settings keep them ("misc").

#include <string>

namespace kv::report {

enum class ReportFormat {
  List = 0,
  ListTwoColumns = 1,
  Normal = 2,
  NormalTwoColumns = 3,
  Detailed = 4,
  DetailedTwoColumns = 5,
};
inline constexpr int kFormatCount = 6;

struct ReportOptions {
  ReportFormat format = ReportFormat::Normal;
  bool groupCategory = true;
  bool groupArtist = true;      // headings only while category grouping is off
  bool extendedData = true;     // detailed layouts
  bool advancedInfo = true;     // detailed layouts: CDDB ID, Disc ID, track offsets
  bool headerFooter = true;     // also selects the wider margins
  std::string header = "Compact Disc Database Report";
  std::string subHeader = "Report printed by {NAME} on {DATE} - {TIME}";
  std::string footer = "Printed using Corvane KV-CDPlayer - Page {PAGE}";
  std::string font = "Arial";   // face of every report font
};

inline bool TwoColumns(ReportFormat f) {
  return f == ReportFormat::ListTwoColumns || f == ReportFormat::NormalTwoColumns ||
         f == ReportFormat::DetailedTwoColumns;
}
inline bool IsList(ReportFormat f) { return f == ReportFormat::List || f == ReportFormat::ListTwoColumns; }
inline bool IsDetailed(ReportFormat f) {
  return f == ReportFormat::Detailed || f == ReportFormat::DetailedTwoColumns;
}

// Names of the formats in the wizard's list, 0 to 5.
const char* FormatName(ReportFormat f);

// The name the print job gives its document.
inline constexpr const char* kDocumentName = "Corvane KV-CDPlayer Report Printing";

}  // namespace kv::report
