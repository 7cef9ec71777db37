#include "player/database/export_discs.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "player/database/archive.h"
#include "player/database/partial_file.h"
#include "player/database/record_cursor.h"

namespace kv::db {

namespace {

// Entries formatted together; the batches are shared out between two threads and written in order.
constexpr std::size_t kBatch = 256;

// Loads discs through a reader of its own and writes them in the export's format.
class Formatter {
 public:
  Formatter(const Database& db, ExportFormat format, const ExportOptions& options, const CsvStyle& style)
      : reader_(RecordReader::Open(db.DatabasePath(), 1 << 16, db.Io())),
        format_(format),
        options_(options),
        style_(style) {
    if (reader_) cursor_ = std::make_unique<RecordCursor>(*reader_, db.Io());
  }

  struct Batch {
    std::string text;
    std::size_t written = 0;
    bool readFailed = false;
    bool stopped = false;
  };

  // The entries [from, to) of `positions` into `batch`; `stop` is asked before each entry.
  template <typename Stop>
  void Format(const std::vector<std::int32_t>& positions, std::size_t from, std::size_t to, Batch& batch,
              platform::WorkerBlock& block, Stop stop) {
    batch.text.clear();
    batch.written = 0;
    batch.readFailed = batch.stopped = false;
    for (std::size_t i = from; i < to; ++i) {
      if (stop()) {
        batch.stopped = true;
        return;
      }
      block.progress.fetch_add(1);
      const std::int32_t position = positions[i];
      if (position <= 0 || !cursor_) continue;
      // CSV looks at the record in place: its texts go straight from the record to the text.
      const bool loaded = format_ == ExportFormat::Csv
                              ? cursor_->DiscView(static_cast<std::uint64_t>(position), texts_, tracks_)
                              : cursor_->Disc(static_cast<std::uint64_t>(position), disc_);
      if (!loaded) {
        // A damaged record is skipped like a disc that can't be loaded; a disc that can't be read
        // fails the export rather than leave it out unnoticed.
        if (cursor_->ReadFailed()) {
          batch.readFailed = true;
          return;
        }
        continue;
      }
      if (format_ == ExportFormat::Csv)
        RepairTrackLengths(texts_.DiscLength, tracks_);
      else
        disc_.RepairTrackLengths();
      const std::size_t before = batch.text.size();
      switch (format_) {
        case ExportFormat::Database: {
          StringSink encoded;
          ArchiveWriter ar(encoded);
          disc_.Store(ar);
          batch.text += encoded.bytes;
          break;
        }
        case ExportFormat::CdPlayerIni: batch.text += IniDiscSection(disc_); break;
        case ExportFormat::Csv: AppendCsvDiscRecord(batch.text, texts_, tracks_, options_, style_); break;
      }
      if (batch.text.size() != before || format_ == ExportFormat::Database) ++batch.written;
    }
  }

 private:
  std::unique_ptr<RecordReader> reader_;
  std::unique_ptr<RecordCursor> cursor_;
  ExportFormat format_;
  const ExportOptions& options_;
  const CsvStyle& style_;
  CDisqueObject disc_;
  RecordTexts texts_;
  std::vector<TrackView> tracks_;
};

}  // namespace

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
  // Each disc is found by its ids, here on the worker's thread (the index is the worker's alone).
  std::vector<std::int32_t> positions;
  positions.reserve(discs.size());
  for (const CIndexObject& entry : discs) positions.push_back(db.LocateRecord(entry.CddbId, entry.InternalId));

  // Even batches are formatted here, odd ones by a helper thread, two ahead at most; all are
  // written here in order. The helper only reads the file (through a reader of its own).
  const std::size_t batches = (discs.size() + kBatch - 1) / kBatch;
  Formatter mine(db, format, options, style);
  Formatter::Batch own;
  struct Lane {
    std::mutex mutex;
    std::condition_variable changed;
    Formatter::Batch slots[2];
    bool ready[2] = {false, false};
    bool quit = false;
  } lane;
  std::thread helper;
  if (batches > 1) {
    helper = std::thread([&] {
      Formatter theirs(db, format, options, style);
      for (std::size_t b = 1; b < batches; b += 2) {
        const std::size_t slot = (b / 2) % 2;
        {
          std::unique_lock<std::mutex> lock(lane.mutex);
          lane.changed.wait(lock, [&] { return lane.quit || !lane.ready[slot]; });
          if (lane.quit) return;
        }
        Formatter::Batch& batch = lane.slots[slot];
        theirs.Format(positions, b * kBatch, std::min(discs.size(), (b + 1) * kBatch), batch, block,
                      [&] { return block.ShouldStop(); });
        std::lock_guard<std::mutex> lock(lane.mutex);
        lane.ready[slot] = true;
        lane.changed.notify_all();
      }
    });
  }
  struct Joiner {
    std::thread& thread;
    Lane& lane;
    ~Joiner() {
      {
        std::lock_guard<std::mutex> lock(lane.mutex);
        lane.quit = true;
      }
      lane.changed.notify_all();
      if (thread.joinable()) thread.join();
    }
  } joiner{helper, lane};

  for (std::size_t b = 0; b < batches; ++b) {
    const std::size_t from = b * kBatch, to = std::min(discs.size(), from + kBatch);
    Formatter::Batch* batch = &own;
    std::size_t slot = 0;
    if (b % 2 == 0) {
      mine.Format(positions, from, to, own, block, [&] { return block.ShouldStop(); });
    } else {
      slot = (b / 2) % 2;
      std::unique_lock<std::mutex> lock(lane.mutex);
      lane.changed.wait(lock, [&] { return lane.ready[slot]; });
      batch = &lane.slots[slot];
    }
    if (batch->stopped || block.cancel.load()) return finish(kExportCancelled);  // `out` removes the partial file
    if (batch->readFailed) return failed("reading", EIO);
    if (!batch->text.empty()) sink.Write(batch->text.data(), batch->text.size());
    outcome.written += batch->written;
    if (b % 2 == 1) {
      std::lock_guard<std::mutex> lock(lane.mutex);
      lane.ready[slot] = false;
      lane.changed.notify_all();
    }
    if (!sink.Ok()) return failed("writing", sink.Error());
  }
  if (!out.Commit()) return failed("writing", out.Error());
  return finish(kExportDone);
}

}  // namespace kv::db
