#include "player/playback/image_drive.h"

#include <cstdlib>
#include <functional>

#include "player/playback/cdio_support.h"
#include "player/playback/cue_image.h"
#include "player/playback/digital_transport.h"
#include "player/playback/disc_image.h"

namespace kv::playback {
namespace {

enum class ImageKind { None, Cue, Cdrdao, Nrg };

// The kind of image a file is, by its name and contents.
ImageKind KindOf(const std::string& path) {
  if (IsCueSheet(path)) return ImageKind::Cue;
  QuietCdioLog();
  if (cdio_is_tocfile(path.c_str())) return ImageKind::Cdrdao;
  if (cdio_is_nrg(path.c_str())) return ImageKind::Nrg;
  return ImageKind::None;
}

// A libcdio image's sectors, the handle owned with them.
class CdioImageReader final : public SectorReader {
 public:
  CdioImageReader(CdioHandle handle, int leadOutLsn)
      : handle_(std::move(handle)), reader_(handle_.get(), leadOutLsn) {}
  bool ReadAudio(int lsn, int count, uint8_t* out) override { return reader_.ReadAudio(lsn, count, out); }

 private:
  CdioHandle handle_;
  CdioSectorReader reader_;
};

std::optional<DiscImage> LoadCdioImage(const std::string& path, driver_id_t driver, std::string& error) {
  QuietCdioLog();
  CdioHandle handle(cdio_open(path.c_str(), driver));
  std::optional<TableOfContents> toc = handle ? ReadCdioToc(handle.get()) : std::nullopt;
  if (!toc) {
    error = path + ": the image holds no readable audio track";
    return std::nullopt;
  }
  DiscImage image;
  image.toc = *toc;
  image.reader = std::make_unique<CdioImageReader>(std::move(handle), toc->leadOut - kLeadInFrames);
  return image;
}

using ImageLoader = std::function<std::optional<DiscImage>(std::string& error)>;

class ImageDrive final : public CdDevice {
 public:
  ImageDrive(std::string path, ImageLoader loader, AudioOut& out, const SoftwareGain& gain)
      : path_(std::move(path)), loader_(std::move(loader)), transport_(out, gain) {}
  ~ImageDrive() override { CloseImage(); }

  // Opens the image and loads it into the transport; false with `error` when it has no readable
  // table.
  bool OpenImage(std::string& error) {
    std::optional<DiscImage> image = loader_(error);
    if (!image) return false;
    image_ = std::move(*image);
    loaded_ = true;
    transport_.Load(image_.toc, image_.reader.get());
    changed_ = true;
    return true;
  }

  std::string Name() const override { return path_; }
  bool PlaysDigitally() const override { return true; }

  std::optional<bool> MediaPresent() override { return loaded_; }
  bool MediaChanged() override {
    bool changed = changed_;
    changed_ = false;
    return changed;
  }
  const TableOfContents* Toc() override { return loaded_ ? &image_.toc : nullptr; }
  const DiscText* Text() override { return loaded_ && image_.text ? &*image_.text : nullptr; }
  std::optional<DriveMode> Mode() override {
    if (doorOpen_) return DriveMode::Open;
    return transport_.Mode();
  }
  std::optional<Msf> Position() override {
    if (!loaded_) return std::nullopt;
    return Msf::FromFrames(transport_.PositionFrame());
  }

  bool Play() override { return loaded_ && transport_.Play(); }
  bool Pause() override { return loaded_ && transport_.Pause(); }
  bool Stop() override { return loaded_ && transport_.Stop(); }
  bool Seek(const Msf& to) override { return loaded_ && transport_.SeekFrame(to.ToFrames()); }
  bool Seek(const Tmsf& to) override { return loaded_ && transport_.SeekTrackTime(to); }

  bool SetDoor(bool open) override {
    if (open) {
      // Never libcdio's eject on an image handle: it empties the handle under us. Close it instead.
      CloseImage();
      doorOpen_ = true;
      return true;
    }
    doorOpen_ = false;
    if (loaded_) return true;
    std::string ignored;  // a door closed on an image that went away: no disc
    return OpenImage(ignored);
  }

 private:
  void CloseImage() {
    transport_.Unload();  // the audio thread is done with the reader after this
    image_ = DiscImage{};
    loaded_ = false;
  }

  std::string path_;
  ImageLoader loader_;
  DigitalTransport transport_;
  DiscImage image_;
  bool loaded_ = false;
  bool changed_ = false;
  bool doorOpen_ = false;
};

}  // namespace

bool IsDiscImage(const std::string& path) { return KindOf(path) != ImageKind::None; }

std::unique_ptr<CdDevice> OpenImageDrive(const std::string& path, AudioOut& out, const SoftwareGain& gain,
                                         std::string& error) {
  ImageLoader loader;
  // A sheet that does not read says why, not only that it is no image.
  switch (HasCueExtension(path) ? ImageKind::Cue : KindOf(path)) {
    case ImageKind::None:
      error = path + " is not a CUE/BIN, cdrdao TOC or NRG image";
      return nullptr;
    case ImageKind::Cue:
      loader = [path](std::string& e) { return LoadCueImage(path, e); };
      break;
    case ImageKind::Cdrdao:
      loader = [path](std::string& e) { return LoadCdioImage(path, DRIVER_CDRDAO, e); };
      break;
    case ImageKind::Nrg:
      loader = [path](std::string& e) { return LoadCdioImage(path, DRIVER_NRG, e); };
      break;
  }
  auto drive = std::make_unique<ImageDrive>(path, std::move(loader), out, gain);
  if (!drive->OpenImage(error)) return nullptr;
  drive->MediaChanged();  // the first load is not a change
  return drive;
}

}  // namespace kv::playback
