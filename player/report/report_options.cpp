/*
 * Maps each report format to the name the wizard lists. The switch covers the six enumerators; any
 * other value cast into the enum falls through to an empty name.
 */
#include "player/report/report_options.h"

namespace kv::report {

const char* FormatName(ReportFormat f) {
  switch (f) {
    case ReportFormat::List: return "List Report";
    case ReportFormat::ListTwoColumns: return "List Report - 2 Columns";
    case ReportFormat::Normal: return "Normal Report";
    case ReportFormat::NormalTwoColumns: return "Normal Report - 2 Columns";
    case ReportFormat::Detailed: return "Detailed Report";
    case ReportFormat::DetailedTwoColumns: return "Detailed Report - 2 Columns";
  }
  return "";
}

}  // namespace kv::report
