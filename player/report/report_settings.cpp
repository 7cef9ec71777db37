/*
 * Converts the report options between the settings record's integer flags and texts and the
 * ReportOptions a print uses: ReportOptionsFrom reads them and StoreReportOptions writes them
 * back. A flag is read as true for any non-zero value and stored as 0 or 1. Header, sub-header,
 * footer and font texts are copied as they stand.
 */
#include "player/report/report_settings.h"

namespace kv::report {

ReportOptions ReportOptionsFrom(const settings::Settings& s) {
  ReportOptions o;
  // A format from 0 to kFormatCount - 1 is cast to the enum; any other value leaves the
  // ReportOptions default in place.
  if (s.reportFormat >= 0 && s.reportFormat < kFormatCount) o.format = static_cast<ReportFormat>(s.reportFormat);
  o.groupCategory = s.reportGroupCategory != 0;
  o.groupArtist = s.reportGroupArtist != 0;
  o.extendedData = s.reportExtendedData != 0;
  o.advancedInfo = s.reportAdvancedInfo != 0;
  o.headerFooter = s.reportPrintHeaderFooter != 0;
  o.header = s.reportHeader;
  o.subHeader = s.reportSubHeader;
  o.footer = s.reportFooter;
  o.font = s.reportFont;
  return o;
}

void StoreReportOptions(const ReportOptions& o, settings::Settings& s) {
  s.reportFormat = static_cast<std::int32_t>(o.format);
  s.reportGroupCategory = o.groupCategory ? 1 : 0;
  s.reportGroupArtist = o.groupArtist ? 1 : 0;
  s.reportExtendedData = o.extendedData ? 1 : 0;
  s.reportAdvancedInfo = o.advancedInfo ? 1 : 0;
  s.reportPrintHeaderFooter = o.headerFooter ? 1 : 0;
  s.reportHeader = o.header;
  s.reportSubHeader = o.subHeader;
  s.reportFooter = o.footer;
  s.reportFont = o.font;
}

}  // namespace kv::report
