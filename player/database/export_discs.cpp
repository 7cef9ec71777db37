#include "player/database/export_discs.h"

#include "player/database/archive.h"
#include "player/database/export_file_sink.h"

namespace kv::db {

ExportOutcome ExportDiscs(Database& db, const std::vector<CIndexObject>& discs, const std::filesystem::path& file,
                          ExportFormat format, const ExportOptions& options, platform::WorkerBlock& block) {
  ExportOutcome outcome;
  auto finish = [&](ExportStatus status) {
    outcome.status = status;
    block.result.store(status);
    return outcome;
  };
  PartialFile out(file);
  if (!out.Ok()) return finish(kExportFailed);
  BufferedFileSink& sink = out.Sink();
  const CsvStyle style = ParseCsvStyle(options.fieldDelimiter, options.fieldSeparator);
  switch (format) {
    case ExportFormat::Database: sink.Write(DatabaseHeader()); break;
    case ExportFormat::CdPlayerIni: sink.Write(IniExportHeader()); break;
    case ExportFormat::Csv:
      if (options.fieldNames) sink.Write(CsvFieldNamesRecord(options, style));
      break;
  }
  block.total.store(static_cast<long long>(discs.size()));
  block.progress.store(0);
  // One open reader for the whole export; each disc is still found by its ids.
  auto reader = RecordReader::Open(db.DatabasePath(), 1 << 16);
  CDisqueObject disc;
  for (const CIndexObject& entry : discs) {
    if (block.ShouldStop()) return finish(kExportCancelled);  // `out` removes the partial file
    block.progress.fetch_add(1);
    const std::int32_t position = db.LocateRecord(entry.CddbId, entry.InternalId);
    if (position == 0 || !reader || !reader->ReadAt(position, disc)) continue;
    disc.RepairTrackLengths();
    std::string text;
    switch (format) {
      case ExportFormat::Database: {
        ArchiveWriter ar(sink);
        disc.Store(ar);
        if (!ar.Ok()) return finish(kExportFailed);
        ++outcome.written;
        break;
      }
      case ExportFormat::CdPlayerIni: text = IniDiscSection(disc); break;
      case ExportFormat::Csv: text = CsvDiscRecord(disc, options, style); break;
    }
    if (!text.empty()) {
      sink.Write(text);
      ++outcome.written;
    }
    if (!sink.Ok()) return finish(kExportFailed);
  }
  if (!out.Commit()) return finish(kExportFailed);
  return finish(kExportDone);
}

}  // namespace kv::db
