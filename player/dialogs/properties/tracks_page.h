#pragma once
// The "Tracks" page: one owner-drawn line per track of the working copy, and the title and
// extended data of the selected track, written into the track at every change. Keys: Enter in the
// list edits the title; a letter key A to Z starts a new title with that capital letter; Enter in
// the title box (and Enter without Ctrl in the extended data box, where Ctrl+Enter breaks the
// line) goes on to the next track, from the last one back to the first. User-interface thread only.

#include <QWidget>

#include "player/database/disque_object.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace kv::dialogs {

// Longest track extended data the box hands to the record (bytes, line breaks as CR LF).
inline constexpr std::size_t kTrackExtendedDataLimit = 1023;

class TracksPage final : public QWidget {
 public:
  // `disc` (the sheet's working copy) must outlive the page.
  TracksPage(db::CDisqueObject& disc, QColor displayColor, QWidget* parent = nullptr);

  // The lines again from the disc's tracks (after the copy was filled anew); the first selected.
  void Bind();
  // Selects track `row` and loads its texts into the boxes.
  void SelectTrack(int row);
  int SelectedTrack() const { return row_; }

  QListWidget& List() { return *list_; }
  QLabel& TrackLabel() { return *label_; }
  QLineEdit& TitleBox() { return *title_; }
  QPlainTextEdit& ExtendedDataBox() { return *extended_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load(int row);
  void TitleEdited(const QString& text);
  void ExtendedDataEdited();
  void NextTrack();
  void RedrawLine(int row);

  db::CDisqueObject& disc_;
  QListWidget* list_;
  QLabel* label_;
  QLineEdit* title_;
  QPlainTextEdit* extended_;
  int row_ = -1;
  bool loading_ = false;
};

}  // namespace kv::dialogs
