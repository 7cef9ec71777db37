/*
 * Runs the playback thread that pulls frames from the attached source under sourceMutex_ and
 * writes them to the sink. The constructor picks one of two loops for the thread's whole life. The
 * real-time loop is paced by the sink's blocking writes and idles while the source is empty. The
 * virtual loop pulls only against the budget RunFor sets and signals done_ once that budget is
 * spent. Close stops the thread before closing the sink, so no write can overlap the close.
 */
#include "player/playback/audio_out.h"

#include <algorithm>
#include <chrono>

#include "player/playback/cd_types.h"

namespace kv::playback {
namespace {

// Frames per pull: ~23 ms for a sound card, 8 sectors for a virtual sink.
constexpr size_t kRealTimeChunk = 1024;
constexpr size_t kVirtualChunk = 8 * kSamplesPerFrame;
// An idle real-time thread looks again this often even without a wake-up.
constexpr auto kIdlePoll = std::chrono::milliseconds(20);

}  // namespace

AudioOut::AudioOut(std::unique_ptr<AudioSink> sink)
    : sink_(sink ? std::move(sink) : MakeNullSink()),
      virtual_(sink_->IsVirtual()),
      sinkName_(sink_->Name()),
      buffer_(2 * std::max(kRealTimeChunk, kVirtualChunk)) {
  // Started in the body, after every member is built, because the thread reads them at once.
  thread_ = std::thread([this] { virtual_ ? RunVirtual() : RunRealTime(); });
}

AudioOut::~AudioOut() { Close(); }

void AudioOut::StopThread() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool AudioOut::Close() {
  // A second Close does not close the sink again; it returns whether any write or the first close
  // failed.
  if (closed_) return !sinkFailed_.load();
  closed_ = true;
  StopThread();
  bool ok = sink_->Close();
  if (!ok) sinkFailed_ = true;
  return ok && !sinkFailed_.load();
}

void AudioOut::SetSource(PcmSource* source) {
  std::lock_guard lock(sourceMutex_);
  source_ = source;
}

void AudioOut::ClearSource(PcmSource* source) {
  std::lock_guard lock(sourceMutex_);
  if (source_ == source) source_ = nullptr;
}

void AudioOut::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void AudioOut::Discard() {
  if (!virtual_) discard_ = true;
}

size_t AudioOut::Pull(size_t maxFrames) {
  std::lock_guard lock(sourceMutex_);
  // Holding sourceMutex_ through Fill is what makes SetSource and ClearSource wait until the audio
  // thread is done with the old source.
  return source_ ? source_->Fill(buffer_.data(), maxFrames) : 0;
}

void AudioOut::RunRealTime() {
  bool idle = true;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Only an idle loop waits, and for at most 20 ms; while audio flows, the sink's blocking
      // write sets the pace.
      if (idle) wake_.wait_for(lock, kIdlePoll, [this] { return quit_ || woken_; });
      if (quit_) return;
      woken_ = false;
    }
    // A Discard request is taken once, before the next pull, so audio still in the device is
    // dropped ahead of new frames.
    if (discard_.exchange(false)) sink_->Drop();
    size_t n = Pull(kRealTimeChunk);
    idle = n == 0;
    if (idle) continue;
    if (!sink_->Write(buffer_.data(), n)) {
      sinkFailed_ = true;
      idle = true;  // keep draining nothing rather than spinning on a dead device
    }
    written_ += static_cast<int64_t>(n);
  }
}

void AudioOut::RunVirtual() {
  for (;;) {
    int64_t want;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || budget_ > 0; });
      if (quit_) return;
      want = budget_;
    }
    size_t n = Pull(static_cast<size_t>(std::min<int64_t>(want, kVirtualChunk)));
    if (n > 0) {
      if (!sink_->Write(buffer_.data(), n)) sinkFailed_ = true;
      written_ += static_cast<int64_t>(n);
    }
    {
      std::lock_guard lock(mutex_);
      consumedInRun_ += static_cast<int64_t>(n);
      // A pull of 0 ends the run early: RunFor(1000) with 300 frames left pulls 300, then 0, and
      // returns 300.
      budget_ = n == 0 ? 0 : budget_ - static_cast<int64_t>(n);
      if (budget_ == 0) done_.notify_all();
    }
  }
}

int64_t AudioOut::RunFor(int64_t frames) {
  if (!virtual_ || frames <= 0 || closed_) return 0;
  std::unique_lock lock(mutex_);
  budget_ = frames;
  consumedInRun_ = 0;
  wake_.notify_all();
  // Waits, with mutex_ released, until the audio thread has spent the budget or found the source
  // empty.
  done_.wait(lock, [this] { return budget_ == 0; });
  return consumedInRun_;
}

}  // namespace kv::playback
