#include "player/database/export_discs.h"

#include "player/database/archive.h"
#include "player/database/partial_file.h"
#include "player/database/record_cursor.h"

namespace kv::db {

ExportOutcome ExportDiscs(Database& db, const std::vector<CIndexObject>& discs, const std::filesystem::path& file,
                          ExportFormat format, const ExportOptions& options, platform::WorkerBlock& block) {
  ExportOutcome outcome;
  auto finish = [&](ExportStatus status) {
    outcome.status = status;
    block.result.store(status);
    return outcome;
  };
  PartialFile out(file, db.Io());
  auto failed = [&](const char* action, int error) {
    outcome.notice = std::string(kExportFailedText) + ": " + IoFailureText(action, file.string(), error) + ".";
    return finish(kExportFailed);
  };
  if (!out.Ok()) return failed("creating", out.Error());
  common::BufferedSink& sink = out.Sink();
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
  // One open reader for the whole export; each disc is still found by its ids. Discs in file order
  // (the usual order of a search's results) are read in large chunks.
  auto reader = RecordReader::Open(db.DatabasePath(), 1 << 16, db.Io());
  std::unique_ptr<RecordCursor> cursor;
  if (reader) cursor = std::make_unique<RecordCursor>(*reader, db.Io());
  CDisqueObject disc;
  std::string text;
  for (const CIndexObject& entry : discs) {
    if (block.ShouldStop()) return finish(kExportCancelled);  // `out` removes the partial file
    block.progress.fetch_add(1);
    const std::int32_t position = db.LocateRecord(entry.CddbId, entry.InternalId);
    if (position <= 0 || !cursor) continue;
    if (!cursor->Disc(static_cast<std::uint64_t>(position), disc)) {
      // A damaged record is skipped like a disc that can't be loaded; a disc that can't be read
      // fails the export rather than leave it out unnoticed.
      if (cursor->ReadFailed()) return failed("reading", EIO);
      continue;
    }
    disc.RepairTrackLengths();
    text.clear();
    switch (format) {
      case ExportFormat::Database: {
        ArchiveWriter ar(sink);
        disc.Store(ar);
        if (!ar.Ok()) return failed("writing", sink.Error());
        ++outcome.written;
        break;
      }
      case ExportFormat::CdPlayerIni: text = IniDiscSection(disc); break;
      case ExportFormat::Csv: AppendCsvDiscRecord(text, disc, options, style); break;
    }
    if (!text.empty()) {
      sink.Write(text);
      ++outcome.written;
    }
    if (!sink.Ok()) return failed("writing", sink.Error());
  }
  if (!out.Commit()) return failed("writing", out.Error());
  return finish(kExportDone);
}

}  // namespace kv::db
