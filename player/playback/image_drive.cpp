#include "player/playback/image_drive.h"

#include <cstdlib>

#include "player/playback/cdio_support.h"
#include "player/playback/digital_transport.h"

namespace kv::playback {
namespace {

// The image driver for a file, decided by its contents; DRIVER_UNKNOWN when none reads it.
driver_id_t ImageDriverFor(const std::string& path) {
  QuietCdioLog();
  if (char* cue = cdio_is_cuefile(path.c_str())) {
    std::free(cue);
    return DRIVER_BINCUE;
  }
  if (cdio_is_tocfile(path.c_str())) return DRIVER_CDRDAO;
  if (cdio_is_nrg(path.c_str())) return DRIVER_NRG;
  return DRIVER_UNKNOWN;
}

class ImageDrive final : public CdDevice {
 public:
  ImageDrive(std::string path, driver_id_t driver, AudioOut& out, const SoftwareGain& gain)
      : path_(std::move(path)), driver_(driver), transport_(out, gain) {}
  ~ImageDrive() override { CloseImage(); }

  // Opens the image and loads it into the transport; false when it has no readable table.
  bool OpenImage() {
    CdioHandle handle(cdio_open(path_.c_str(), driver_));
    if (!handle) return false;
    std::optional<TableOfContents> toc = ReadCdioToc(handle.get());
    if (!toc) return false;
    handle_ = std::move(handle);
    reader_ = std::make_unique<CdioSectorReader>(handle_.get(), toc->leadOut - kLeadInFrames);
    toc_ = *toc;
    transport_.Load(toc_, reader_.get());
    changed_ = true;
    return true;
  }

  std::string Name() const override { return path_; }
  bool PlaysDigitally() const override { return true; }

  std::optional<bool> MediaPresent() override { return handle_ != nullptr; }
  bool MediaChanged() override {
    bool changed = changed_;
    changed_ = false;
    return changed;
  }
  const TableOfContents* Toc() override { return handle_ ? &toc_ : nullptr; }
  std::optional<DriveMode> Mode() override {
    if (doorOpen_) return DriveMode::Open;
    return transport_.Mode();
  }
  std::optional<Msf> Position() override {
    if (!handle_) return std::nullopt;
    return Msf::FromFrames(transport_.PositionFrame());
  }

  bool Play() override { return handle_ && transport_.Play(); }
  bool Pause() override { return handle_ && transport_.Pause(); }
  bool Stop() override { return handle_ && transport_.Stop(); }
  bool Seek(const Msf& to) override { return handle_ && transport_.SeekFrame(to.ToFrames()); }
  bool Seek(const Tmsf& to) override { return handle_ && transport_.SeekTrackTime(to); }

  bool SetDoor(bool open) override {
    if (open) {
      // Never libcdio's eject on an image handle: it empties the handle under us. Close it instead.
      CloseImage();
      doorOpen_ = true;
      return true;
    }
    doorOpen_ = false;
    if (handle_) return true;
    return OpenImage();
  }

 private:
  void CloseImage() {
    transport_.Unload();  // the audio thread is done with the reader after this
    reader_.reset();
    handle_.reset();
  }

  std::string path_;
  driver_id_t driver_;
  DigitalTransport transport_;
  CdioHandle handle_;
  std::unique_ptr<CdioSectorReader> reader_;
  TableOfContents toc_;
  bool changed_ = false;
  bool doorOpen_ = false;
};

}  // namespace

bool IsDiscImage(const std::string& path) { return ImageDriverFor(path) != DRIVER_UNKNOWN; }

std::unique_ptr<CdDevice> OpenImageDrive(const std::string& path, AudioOut& out, const SoftwareGain& gain,
                                         std::string& error) {
  driver_id_t driver = ImageDriverFor(path);
  if (driver == DRIVER_UNKNOWN) {
    error = path + " is not a CUE/BIN, cdrdao TOC or NRG image";
    return nullptr;
  }
  auto drive = std::make_unique<ImageDrive>(path, driver, out, gain);
  if (!drive->OpenImage()) {
    error = path + ": the image holds no readable audio track";
    return nullptr;
  }
  drive->MediaChanged();  // the first load is not a change
  return drive;
}

}  // namespace kv::playback
