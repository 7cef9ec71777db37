/*
 * Draws one disc of the normal or detailed report layouts onto a ReportPage. Each drawing function
 * writes on the page's current line and calls Advance to move down. The local helpers turn disc
 * fields (ids, counts, frame times, the CDDB source) into text, and DetailedDiscBody appends the
 * custom play list when the disc has one.
 */
#include "player/report/disc_layout.h"

#include <cstdio>

#include "player/report/report_cells.h"
#include "platform/datetime.h"

namespace kv::report {

namespace {

std::string Hex8(std::int32_t value) {
  char buf[16];
  // The cast to unsigned keeps negative ids at eight digits: -1 prints as FFFFFFFF.
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(value));
  return buf;
}

std::string CountLine(const char* format, int count) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, count);
  return buf;
}

std::int64_t Frames(std::int32_t min, std::int32_t sec, std::int32_t frame) {
  // Widened to 64 bits before the multiply, so large stored minute values cannot overflow int.
  return std::int64_t(min) * db::kFramesPerMinute + std::int64_t(sec) * db::kFramesPerSecond + frame;
}

std::string CddbSource(const db::CDisqueObject& disc) {
  // Without a server name the CDDB cell stays empty rather than showing a date alone.
  if (disc.CddbServer.empty()) return {};
  // The stored date and time are read as the packed 16-bit date and time pair that FormatDateTime
  // expects.
  const platform::DosDateTime when{static_cast<std::uint16_t>(disc.CddbDate), static_cast<std::uint16_t>(disc.CddbTime)};
  return disc.CddbServer + " - " + platform::FormatDateTime(when);
}

void CustomPlayList(ReportPage& page, const db::CDisqueObject& disc) {
  std::int64_t total = 0;
  for (int k = 0; k < disc.PlayListSize(); ++k)
    if (const db::CTrackObject* track = disc.PlayListTrack(k)) total += track->LengthSeconds;
  const std::string time = total > 0 ? platform::FormatDuration(static_cast<long>(total)) : "Unknown Time";
  char heading[128];
  std::snprintf(heading, sizeof heading, "Custom Play List (%d Tracks - %s):", disc.PlayListSize(), time.c_str());
  page.DrawCell(ReportPage::Span(page.Line(), 4, 96), heading, FontRole::Label);
  page.Advance();
  for (int k = 0; k < disc.PlayListSize(); ++k) {
    const db::CTrackObject* track = disc.PlayListTrack(k);
    // Play list entries hold 0-based track indexes, printed as 1-based track numbers beside the
    // 1-based position in the list.
    const int trackNumber = static_cast<int>(disc.PlayList[static_cast<std::size_t>(k)] + 1);
    TrackCell(page, ReportPage::Span(page.Line(), 10, 96), k + 1, trackNumber, track ? track->Title : "",
              track ? track->LengthSeconds : 0, FontRole::Label);
    page.Advance();
  }
}

}  // namespace

void DiscTitle(ReportPage& page, const db::CDisqueObject& disc) {
  // The title is drawn a twentieth of page.Dy() above the line.
  const Rect raised = page.Line().Moved(0, -page.Dy() / 20);
  page.DrawCell(raised, disc.Title, FontRole::Title);
  // The bar's bottom sits a fixed fraction of Dy below the raised top: with Dy 700 it is 100
  // pixels down in two columns and 116 in one. The bar is Dy/50 tall.
  const int barBottom = raised.top + page.Dy() * 10 / (page.TwoColumns() ? 70 : 60);
  page.Fill(Rect{raised.left, barBottom - page.Dy() / 50, raised.right, barBottom}, kTitleBar);
  page.Advance();
}

void NormalDiscBody(ReportPage& page, const db::CDisqueObject& disc) {
  LabelValue(page, ReportPage::Span(page.Line(), 4, 73), "Artist", 14, disc.Artist);
  LabelValue(page, ReportPage::Span(page.Line(), 75, 100), "Time", 12, ReportDuration(disc.DiscLength));
  page.Advance();
  LabelValue(page, ReportPage::Span(page.Line(), 4, 73), "Category", 14, disc.Category);
  LabelValue(page, ReportPage::Span(page.Line(), 75, 100), "Year", 12, disc.Year);
  page.Advance();
  const int count = disc.TrackCount();
  page.DrawCell(ReportPage::Span(page.Line(), 4, 100), CountLine("%d Tracks:", count), FontRole::Label);
  page.Advance();
  // Tracks run down the left half first: with 5 tracks there are 3 rows, pairing 1 with 4 and 2
  // with 5, and track 3 is alone on the last row.
  const int rows = (count + 1) / 2;
  for (int r = 0; r < rows; ++r) {
    const Rect span = ReportPage::Span(page.Line(), 10, 100);
    for (const int t : {r, r + rows}) {
      // In an odd count, the last row has no right-hand partner.
      if (t >= count) continue;
      const db::CTrackObject& track = disc.Tracks[static_cast<std::size_t>(t)];
      const Rect half = t == r ? ReportPage::Span(span, 0, 48) : ReportPage::Span(span, 52, 100);
      TrackCell(page, half, t + 1, t + 1, track.Title, track.LengthSeconds, FontRole::Text);
    }
    page.Advance();
  }
  // A second Advance leaves the blank line between discs.
  page.Advance();
}

void DetailedDiscBody(ReportPage& page, const db::CDisqueObject& disc, bool extendedData, bool advancedInfo) {
  auto pair = [&](const char* leftLabel, const std::string& leftValue, const char* rightLabel,
                  const std::string& rightValue, bool rightShown) {
    LabelValue(page, ReportPage::Span(page.Line(), 4, 60), leftLabel, 14, leftValue);
    if (rightShown) LabelValue(page, ReportPage::Span(page.Line(), 62, 100), rightLabel, 12, rightValue);
    page.Advance();
  };
  pair("Artist", disc.Artist, "Time", ReportDuration(disc.DiscLength), true);
  pair("Category", disc.Category, "Year", disc.Year, true);
  // A disc with no CDDB server still gets this line, with an empty value.
  pair("CDDB", CddbSource(disc), "CDDB ID", Hex8(disc.CddbId), advancedInfo);
  pair("Copyright", disc.Copyright, "Disc ID", Hex8(disc.InternalId), advancedInfo);

  if (extendedData && !disc.ExtendedData.empty()) {
    page.DrawCell(ReportPage::Span(page.Line(), 4, 96), "Disc Extended Data:", FontRole::Label);
    page.Advance();
    // WrappedBlock is expected to advance past the lines it uses, as no Advance follows it here.
    WrappedBlock(page, disc.ExtendedData, 4, 96);
  }

  page.DrawCell(ReportPage::Span(page.Line(), 4, 96), CountLine("%d Tracks:", disc.TrackCount()), FontRole::Label);
  page.Advance();
  for (int t = 0; t < disc.TrackCount(); ++t) {
    const db::CTrackObject& track = disc.Tracks[static_cast<std::size_t>(t)];
    TrackCell(page, ReportPage::Span(page.Line(), 10, 96), t + 1, t + 1, track.Title, track.LengthSeconds,
              FontRole::Label);
    page.Advance();
    if (advancedInfo) {
      char offsets[96];
      std::snprintf(offsets, sizeof offsets, "Offset: frame %lld - Length: %lld frames",
                    static_cast<long long>(Frames(track.StartMin, track.StartSec, track.StartFrame)),
                    static_cast<long long>(Frames(track.LengthMin, track.LengthSec, track.LengthFrame)));
      // The offsets line goes in the title box of the track cell, so it sits under the title
      // instead of under the number.
      page.DrawCell(TrackTitleBox(page, ReportPage::Span(page.Line(), 10, 96)), offsets, FontRole::Text);
      page.Advance();
    }
    if (extendedData && !track.ExtendedData.empty()) WrappedBlock(page, track.ExtendedData, 10, 96);
  }
  // CustomPlayList ends on its last track line; the Advance below gives the blank line in both
  // cases.
  if (disc.PlayListSize() > 0) CustomPlayList(page, disc);
  page.Advance();
}

}  // namespace kv::report
