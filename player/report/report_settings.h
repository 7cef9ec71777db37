#pragma once
// The report options as the settings keep them ("misc"): read for a print, written back when
// the print wizard's last step closes.

#include "player/settings/settings.h"
#include "player/report/report_options.h"

namespace kv::report {

// A stored format outside 0 to 5 reads as the default layout (normal).
ReportOptions ReportOptionsFrom(const settings::Settings& settings);
void StoreReportOptions(const ReportOptions& options, settings::Settings& settings);

}  // namespace kv::report
