/*
 * Replaces ALSA's error handler with one that drops every message, installed once however many
 * threads call it.
 */
#include "player/playback/alsa_quiet.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace kv::playback {
namespace {

void QuietHandler(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsaErrors() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(QuietHandler); });
}

}  // namespace kv::playback
