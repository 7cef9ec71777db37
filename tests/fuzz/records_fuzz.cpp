// Decodes the input as a database walk: disc records back to back (after the 256-byte header when
// the input begins with the database signature, as `kvcd db dump` walks a file). A record that
// decodes must encode and decode again to the same bytes, and the in-place reader (with its tracks too)
// must agree with the decoder.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "player/database/disque_object.h"
#include "player/database/export_formats.h"
#include "player/database/record_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv::db;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The in-place reader of the search and the pack must agree with the full decoder.
  RecordTexts texts;
  if (const std::size_t length = ParsePlainRecord(bytes, texts)) {
    MemorySource whole(bytes);
    ArchiveReader full(whole);
    CDisqueObject decoded;
    if (!decoded.Load(full) || whole.Position() != length) std::abort();
    if (texts.Title != decoded.Title || texts.Artist != decoded.Artist || texts.Category != decoded.Category ||
        texts.Copyright != decoded.Copyright || texts.Year != decoded.Year ||
        texts.ExtendedData != decoded.ExtendedData || texts.CddbId != decoded.CddbId ||
        texts.InternalId != decoded.InternalId || texts.DiscLength != decoded.DiscLength ||
        texts.TrackCount != decoded.TrackCount())
      std::abort();
    if (texts.canonical && EncodeDiscRecord(decoded) != bytes.substr(0, length)) std::abort();
    // With its tracks (the export's look): every field as decoded, and the same CSV record.
    RecordTexts withTracks;
    std::vector<TrackView> tracks;
    if (ParsePlainRecord(bytes, withTracks, tracks) != length || tracks.size() != decoded.Tracks.size()) std::abort();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const TrackView& v = tracks[i];
      const CTrackObject& t = decoded.Tracks[i];
      if (v.Title != t.Title || v.ExtendedData != t.ExtendedData || v.LengthSeconds != t.LengthSeconds ||
          v.StartMin != t.StartMin || v.StartSec != t.StartSec || v.StartFrame != t.StartFrame ||
          v.LengthMin != t.LengthMin || v.LengthSec != t.LengthSec || v.LengthFrame != t.LengthFrame)
        std::abort();
    }
    RepairTrackLengths(withTracks.DiscLength, tracks);
    decoded.RepairTrackLengths();
    ExportOptions options;
    options.fieldNames = options.discExtendedData = options.trackExtendedData = true;
    const CsvStyle style = ParseCsvStyle("\"", "<ret>");
    std::string viewed;
    AppendCsvDiscRecord(viewed, withTracks, tracks, options, style);
    if (viewed != CsvDiscRecord(decoded, options, style)) std::abort();
  }
  const bool database = HasDatabaseSignature(bytes) && bytes.size() >= kDatabaseHeaderSize;
  MemorySource source(database ? bytes.substr(kDatabaseHeaderSize) : bytes);
  CDisqueObject disc;
  for (int records = 0; records < 64 && source.Remaining() > 0; ++records) {
    const std::uint64_t before = source.Position();
    ArchiveReader ar(source);
    if (!disc.Load(ar)) break;
    if (source.Position() <= before) std::abort();  // a decoded record always consumes bytes
    const std::string once = EncodeDiscRecord(disc);
    MemorySource again(once);
    ArchiveReader ar2(again);
    CDisqueObject copy;
    if (!copy.Load(ar2) || again.Remaining() != 0 || EncodeDiscRecord(copy) != once) std::abort();
    disc.RepairTrackLengths();
    disc.TrackAtFrame(static_cast<std::int32_t>(size));
    disc.IsIncomplete();
    disc.ComputeCddbId();
  }
  return 0;
}
