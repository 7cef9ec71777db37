/*
 * A CdDevice over a real drive opened through libcdio. Each media poll reads the table of contents
 * again when libcdio reports a changed medium or no table is held. That reload chooses analog
 * play, where the drive's own audio commands play, pause and report the position from the
 * subchannel, or digital play, where a sector reader over the same handle feeds the
 * DigitalTransport. Every playback call answers false or nothing until a table was read. The
 * transport is unloaded before its reader or handle is dropped, on reload, eject and destruction.
 */
#include "player/playback/hardware_drive.h"

#include <algorithm>

#include "player/playback/cdio_support.h"
#include <cdio/audio.h>
#include <cdio/mmc.h>

#include "player/playback/digital_transport.h"

namespace kv::playback {
namespace {

class HardwareDrive final : public CdDevice {
 public:
  // No handle yet: OpenHardwareDrive calls OpenDevice, and MediaPresent opens it again after an
  // eject released it.
  HardwareDrive(std::string device, AudioOut& out, const SoftwareGain& gain, HardwarePlayback playback)
      : device_(std::move(device)), playback_(playback), transport_(out, gain) {}
  ~HardwareDrive() override {
    transport_.Unload();
    if (analog_ && handle_) cdio_audio_stop(handle_.get());
  }

  bool OpenDevice() {
    handle_.reset(cdio_open(device_.c_str(), DRIVER_DEVICE));
    return handle_ != nullptr;
  }

  std::string Name() const override { return device_; }
  bool PlaysDigitally() const override { return !analog_; }

  std::optional<bool> MediaPresent() override {
    if (!handle_ && !OpenDevice()) return std::nullopt;
    // libcdio keeps the table it read first: a changed medium needs a fresh handle.
    if (cdio_get_media_changed(handle_.get()) == 1 || !toc_) Reload();
    return toc_.has_value();
  }
  // Set only by a successful Reload and cleared on reading, so each new medium is reported once.
  bool MediaChanged() override {
    bool changed = changed_;
    changed_ = false;
    return changed;
  }
  const TableOfContents* Toc() override { return toc_ ? &*toc_ : nullptr; }
  const DiscText* Text() override { return toc_ && text_ ? &*text_ : nullptr; }

  std::optional<DriveMode> Mode() override {
    if (!toc_) return DriveMode::NotReady;
    if (!analog_) return transport_.Mode();
    cdio_subchannel_t sub{};
    if (cdio_audio_read_subchannel(handle_.get(), &sub) != DRIVER_OP_SUCCESS) return std::nullopt;
    switch (sub.audio_status) {
      case CDIO_MMC_READ_SUB_ST_PLAY:
        return DriveMode::Playing;
      case CDIO_MMC_READ_SUB_ST_PAUSED:
        return DriveMode::Paused;
      default:
        return DriveMode::Stopped;
    }
  }

  std::optional<Msf> Position() override {
    if (!toc_) return std::nullopt;
    if (!analog_) return Msf::FromFrames(transport_.PositionFrame());
    cdio_subchannel_t sub{};
    if (cdio_audio_read_subchannel(handle_.get(), &sub) != DRIVER_OP_SUCCESS) return std::nullopt;
    // Only a playing or paused drive reports a useful absolute address; otherwise the stored frame
    // is kept, so a stopped drive answers where it stopped or was last sought to.
    if (sub.audio_status == CDIO_MMC_READ_SUB_ST_PLAY || sub.audio_status == CDIO_MMC_READ_SUB_ST_PAUSED)
      analogPosition_ = static_cast<int>(cdio_msf_to_lba(&sub.abs_addr));
    return Msf::FromFrames(analogPosition_);
  }

  bool Play() override {
    if (!toc_) return false;
    if (!analog_) return transport_.Play();
    cdio_subchannel_t sub{};
    // A paused drive resumes where it is; otherwise play runs from the stored frame to the last
    // frame before the lead-out.
    if (cdio_audio_read_subchannel(handle_.get(), &sub) == DRIVER_OP_SUCCESS &&
        sub.audio_status == CDIO_MMC_READ_SUB_ST_PAUSED)
      return cdio_audio_resume(handle_.get()) == DRIVER_OP_SUCCESS;
    msf_t from{}, to{};
    cdio_lba_to_msf(analogPosition_, &from);
    cdio_lba_to_msf(toc_->leadOut - 1, &to);
    return cdio_audio_play_msf(handle_.get(), &from, &to) == DRIVER_OP_SUCCESS;
  }
  bool Pause() override {
    if (!toc_) return false;
    if (!analog_) return transport_.Pause();
    return cdio_audio_pause(handle_.get()) == DRIVER_OP_SUCCESS;
  }
  bool Stop() override {
    if (!toc_) return false;
    if (!analog_) return transport_.Stop();
    Position();  // keep where it stopped, as the digital transport does
    return cdio_audio_stop(handle_.get()) == DRIVER_OP_SUCCESS;
  }
  bool Seek(const Msf& to) override { return SeekFrame(to.ToFrames()); }
  bool Seek(const Tmsf& to) override {
    if (!toc_ || to.track < 1 || to.track > toc_->TrackCount()) return false;
    // Track-relative time becomes an absolute frame: for a track starting at frame 20000, 1:05.10
    // is 20000 + kFramesPerMinute + 5 × kFramesPerSecond + 10.
    return SeekFrame(toc_->trackOffsets[to.track - 1] + to.minute * kFramesPerMinute +
                     to.second * kFramesPerSecond + to.frame);
  }

  bool SetDoor(bool open) override {
    if (open) {
      transport_.Unload();
      reader_.reset();
      toc_.reset();
      CdIo_t* raw = handle_.release();
      // A real drive: eject empties and frees the handle itself.
      bool ok = cdio_eject_media(&raw) == DRIVER_OP_SUCCESS;
      if (raw) cdio_destroy(raw);
      return ok;
    }
    driver_id_t driver = DRIVER_DEVICE;
    bool ok = cdio_close_tray(device_.c_str(), &driver) == DRIVER_OP_SUCCESS;
    // A fresh handle holds no table, so the next MediaPresent reloads it.
    OpenDevice();
    return ok;
  }

 private:
  bool SeekFrame(int frame) {
    if (!toc_) return false;
    if (!analog_) return transport_.SeekFrame(frame);
    // Analog seeking only stores the frame, held between the first track's start and the last
    // audio frame, and stops the drive; the Play that follows starts from there.
    analogPosition_ = std::clamp(frame, toc_->trackOffsets.front(), toc_->leadOut - 1);
    cdio_audio_stop(handle_.get());
    return true;
  }

  void Reload() {
    transport_.Unload();
    reader_.reset();
    toc_.reset();
    OpenDevice();
    // Any failure here leaves toc_ empty, so MediaPresent answers false and the next poll tries
    // again.
    if (!handle_) return;
    std::optional<TableOfContents> toc = ReadCdioToc(handle_.get());
    if (!toc) return;
    toc_ = toc;
    text_ = ReadCdioDiscText(handle_.get());
    changed_ = true;
    analogPosition_ = toc_->trackOffsets.front();
    cdio_subchannel_t sub{};
    // Automatic picks analog only when the drive answers the subchannel read.
    analog_ = playback_ == HardwarePlayback::Analog ||
              (playback_ == HardwarePlayback::Automatic &&
               cdio_audio_read_subchannel(handle_.get(), &sub) == DRIVER_OP_SUCCESS);
    if (!analog_) {
      // The reader takes logical sector numbers, which are the table's frame addresses less
      // kLeadInFrames.
      reader_ = std::make_unique<CdioSectorReader>(handle_.get(), toc_->leadOut - kLeadInFrames);
      transport_.Load(*toc_, reader_.get());
    }
  }

  std::string device_;
  HardwarePlayback playback_;
  DigitalTransport transport_;
  CdioHandle handle_;
  std::unique_ptr<CdioSectorReader> reader_;
  std::optional<TableOfContents> toc_;
  std::optional<DiscText> text_;
  bool analog_ = false;
  bool changed_ = false;
  int analogPosition_ = kLeadInFrames;
};

}  // namespace

std::unique_ptr<CdDevice> OpenHardwareDrive(const std::string& device, AudioOut& out, const SoftwareGain& gain,
                                            HardwarePlayback playback, std::string& error) {
  QuietCdioLog();
  auto drive = std::make_unique<HardwareDrive>(device, out, gain, playback);
  if (!drive->OpenDevice()) {
    error = "cannot open the CD drive " + device;
    return nullptr;
  }
  return drive;
}

}  // namespace kv::playback
