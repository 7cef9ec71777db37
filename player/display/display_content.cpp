/*
 * Keeps the engine's newest display state and the tick counters that animate it, and derives from
 * them the ShownDisplay the composer and the terminal view read. Apply replaces the state and the
 * line texts, and Tick advances the banner, the blinking, the CDDB frames and the scrolling. Tick
 * reports whether anything visible moved.
 */
#include "player/display/display_content.h"

#include "player/skin/skin_layout.h"

namespace kv::display {

DisplayContent::DisplayContent()
    : line1_(skin::kLine1Cells, true), line2_(skin::kLine2Cells, true), line3_(skin::kLine3Cells, false) {}

int DisplayContent::Line1Cells() const {
  return state_.tensDigit > 0 || state_.cddbActive ? skin::kLine1CellsBesideCddb : skin::kLine1Cells;
}

void DisplayContent::Apply(const playback::DisplayState& state) {
  // The counters restart only when a flag turns on, so each blink and the CDDB animation begin at
  // their first phase; repeated states with the flag already set keep them running.
  const bool wasPaused = state_.paused, wasMuted = state_.muted, wasCddb = state_.cddbActive;
  state_ = state;
  if (state.paused && !wasPaused) pausedTicks_ = 0;
  if (state.muted && !wasMuted) mutedTicks_ = 0;
  if (state.cddbActive && !wasCddb) cddbTicks_ = 0;

  // A temporary message takes line 1 (line 3 on the compact panel); the other lines keep what they
  // showed, and every line takes its newest text when the message goes.
  messageShown_ = !state.message.empty();
  if (messageShown_) {
    line1_.SetText(state.message);
    line3_.SetText(state.message);
  } else {
    line1_.SetText(state.line1);
    line2_.SetText(state.line2);
    line3_.SetText(state.line3);
  }
  line1_.SetCells(Line1Cells());
}

// With kBlinkTicks 5, ticks 0 to 4 are lit, 5 to 9 dark, and 10 to 14 lit again.
bool DisplayContent::PauseLit() const { return state_.paused && pausedTicks_ / kBlinkTicks % 2 == 0; }
bool DisplayContent::MuteLit() const { return state_.muted && mutedTicks_ / kBlinkTicks % 2 == 0; }
int DisplayContent::CddbFrame() const { return state_.cddbActive ? cddbTicks_ : -1; }

DisplayContent::Motion DisplayContent::CurrentMotion() const {
  return {bannerStep_, line1_.Position(), line2_.Position(), line3_.Position(), CddbFrame(), PauseLit(), MuteLit()};
}

bool DisplayContent::Tick() {
  const Motion before = CurrentMotion();
  ++ticks_;
  // The banner moves one step a tick toward kBannerSteps while there is no disc, and back toward 0
  // once there is one.
  const int target = state_.noDisc ? skin::kBannerSteps : 0;
  if (bannerStep_ < target) ++bannerStep_;
  if (bannerStep_ > target) --bannerStep_;
  if (state_.paused) ++pausedTicks_;
  if (state_.muted) ++mutedTicks_;
  if (state_.cddbActive) ++cddbTicks_;
  if (scroll_ && ticks_ % kTicksPerScrollStep == 0) {
    line1_.Step();
    line2_.Step();
    line3_.Step();
  }
  return !(CurrentMotion() == before);
}

const TextLine& DisplayContent::Line(int number) const {
  return number == 1 ? line1_ : number == 2 ? line2_ : line3_;
}

ShownDisplay DisplayContent::Shown() const {
  ShownDisplay s;
  s.compact = compact_;
  s.line1 = line1_.Shown();
  s.line2 = line2_.Shown();
  s.compactShowsText = messageShown_ || !state_.audioDisc;
  s.line3 = line3_.Shown();
  s.timeSeconds = state_.timeSeconds;
  const int mode = state_.timeMode;
  // Modes 0 to 2 are track times and 3 and above are disc times, or list times with the custom
  // play list; the remainder by 3 picks the column, so mode 4 gives Disc or List with Remaining.
  s.labelRow = mode < 3 ? TimeLabelRow::Track : state_.customPlayList ? TimeLabelRow::List : TimeLabelRow::Disc;
  s.labelColumn = mode % 3 == 0 ? TimeLabelColumn::Elapsed
                  : mode % 3 == 1 ? TimeLabelColumn::Remaining
                                  : TimeLabelColumn::Total;
  s.audioDisc = state_.audioDisc;
  s.trackNumber = state_.trackNumber;
  s.entryCount = state_.entryCount;
  s.playMode = state_.playMode;
  s.customList = state_.customPlayList;
  s.playLit = state_.playing && !state_.paused;
  s.pauseLit = PauseLit();
  s.muteLit = MuteLit();
  s.cddbFrame = CddbFrame();
  s.trackEntryDigit = state_.tensDigit;
  s.bannerStep = bannerStep_;
  s.windowTitle = state_.windowTitle;
  return s;
}

}  // namespace kv::display
