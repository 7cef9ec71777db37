/*
 * An AudioSink that accepts and discards every buffer written and reports itself as virtual.
 */
#include "player/playback/audio_sink.h"

namespace kv::playback {
namespace {

class NullSink final : public AudioSink {
 public:
  std::string Name() const override { return "null"; }
  bool IsVirtual() const override { return true; }
  bool Write(const int16_t*, size_t) override { return true; }
};

}  // namespace

std::unique_ptr<AudioSink> MakeNullSink() { return std::make_unique<NullSink>(); }

}  // namespace kv::playback
