/*
 * Declares the Qt D-Bus adaptors that export the MPRIS2 root and player interfaces on the object
 * MprisService registers. Each adaptor holds a reference to the service. Property reads recompute
 * the state from the service's engine, while property writes and method slots forward to the
 * service, which drives the engine and announces changes. MetadataMap builds the metadata
 * dictionary for both the Metadata property and the service's PropertiesChanged signal.
 */
#pragma once
// The two MPRIS2 interfaces as Qt DBus adaptors over MprisService (see mpris_service.h).

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include "player/desktop/mpris_state.h"

namespace kv::desktop {

class MprisService;

// The MPRIS metadata map of `track`.
QVariantMap MetadataMap(const MprisTrack& track);

class MprisRootAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  // `exported` is the service object; Qt makes the adaptor its child, so the adaptor is deleted
  // with the service.
  MprisRootAdaptor(MprisService& service, QObject* exported);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  // No TrackList interface is exported, so a track is known only by the trackid in Metadata.
  bool HasTrackList() const { return false; }
  QString Identity() const;
  QString DesktopEntry() const { return QStringLiteral("kvcdplay"); }
  QStringList SupportedUriSchemes() const { return {}; }
  QStringList SupportedMimeTypes() const { return {}; }

 public slots:
  void Raise();
  void Quit();

 private:
  MprisService& service_;
};

class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanUseDisc)
  Q_PROPERTY(bool CanGoPrevious READ CanUseDisc)
  Q_PROPERTY(bool CanPlay READ CanUseDisc)
  Q_PROPERTY(bool CanPause READ CanUseDisc)
  Q_PROPERTY(bool CanSeek READ CanUseDisc)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  MprisPlayerAdaptor(MprisService& service, QObject* exported);

  QString PlaybackStatus() const;
  QString LoopStatus() const;
  void SetLoopStatus(const QString& status);
  // MinimumRate and MaximumRate read this too, so the allowed range is exactly 1.0.
  double Rate() const { return 1.0; }
  void SetRate(double) {}  // one speed only
  bool Shuffle() const;
  void SetShuffle(bool shuffle);
  QVariantMap Metadata() const;
  double Volume() const;
  void SetVolume(double volume);
  qlonglong Position() const;
  // Backs all five of CanGoNext, CanGoPrevious, CanPlay, CanPause and CanSeek, read live from the
  // engine's AudioDisc.
  bool CanUseDisc() const;
  bool CanControl() const { return true; }

 public slots:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong Offset);
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
  void OpenUri(const QString& Uri);

 signals:
  // Fed from MprisService::Seeked by the connection made in the service's constructor, because
  // automatic relaying is turned off.
  void Seeked(qlonglong Position);

 private:
  MprisService& service_;
};

}  // namespace kv::desktop
