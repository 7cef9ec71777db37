/*
 * Sets an ALSA playback volume for one of the player's mixer lines on a given card. Each Write
 * opens the mixer, takes the first element name from AlsaElementsForLine that the card has, scales
 * the 0 to 65535 value into that element's range and closes the mixer again. MakeAlsaMixer hands
 * the backend out as a MixerBackend.
 */
#include <alsa/asoundlib.h>

#include "player/playback/alsa_quiet.h"
#include "player/playback/mixer.h"

namespace kv::playback {

// Names are tried in order, so "Speaker" is used only on cards without "Master".
std::vector<std::string> AlsaElementsForLine(int line) {
  switch (line) {
    case 0:
      return {"Master", "Speaker"};
    case 2:
      return {"IEC958", "Digital"};
    case 3:
      return {"Aux"};
    case 4:
      return {"Line"};
    default:  // 1 and anything unknown: the CD line
      return {"CD"};
  }
}

namespace {

struct MixerCloser {
  void operator()(snd_mixer_t* m) const { snd_mixer_close(m); }
};

class AlsaMixer final : public MixerBackend {
 public:
  explicit AlsaMixer(std::string card) : card_(std::move(card)) {}

  int Write(uint32_t value, int line) override {
    SilenceAlsaErrors();
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0) return kMixerCannotOpen;
    // Owned from here on, so every return below closes the mixer.
    std::unique_ptr<snd_mixer_t, MixerCloser> mixer(raw);
    if (snd_mixer_attach(raw, card_.c_str()) < 0 || snd_mixer_selem_register(raw, nullptr, nullptr) < 0 ||
        snd_mixer_load(raw) < 0)
      return kMixerCannotOpen;

    snd_mixer_elem_t* element = nullptr;
    for (const std::string& name : AlsaElementsForLine(line)) {
      snd_mixer_selem_id_t* id = nullptr;
      snd_mixer_selem_id_alloca(&id);
      snd_mixer_selem_id_set_index(id, 0);
      snd_mixer_selem_id_set_name(id, name.c_str());
      element = snd_mixer_find_selem(raw, id);
      if (element) break;
    }
    if (!element) return kMixerLineNotFound;
    if (!snd_mixer_selem_has_playback_volume(element)) return kMixerNoVolumeControl;
    long low = 0, high = 0;
    snd_mixer_selem_get_playback_volume_range(element, &low, &high);
    // Linear scaling in 64 bits: with a range of 0..31 and value 32768, 31*32768/65535 = 15; value
    // 0 gives low and 65535 gives high.
    long v = low + static_cast<long>((static_cast<long long>(high - low) * value) / 65535);
    // All channels get the same value; a failed write is not reported, as before.
    snd_mixer_selem_set_playback_volume_all(element, v);
    return kMixerOk;
  }

 private:
  std::string card_;
};

}  // namespace

std::unique_ptr<MixerBackend> MakeAlsaMixer(const std::string& card) {
  return std::make_unique<AlsaMixer>(card);
}

}  // namespace kv::playback
