#pragma once
// The choice among the close matches of a "cddb query" answer ("Query CDDB..."): one entry per
// answer line after the status line, shown as its "artist / title" part, the first selected. OK
// (or a double-click, or Enter) gives the chosen entry's whole line, Cancel an empty text.
//
// User-interface thread only; a lookup worker asks through app::MarshalledMatchChooser or the
// query progress dialog.

#include <QDialog>

#include <string>
#include <vector>

#include "platform/marshalling_prompter.h"
#include "player/app/disc_lookup.h"
#include "player/cddb/match_chooser.h"

class QListWidget;

namespace kv::dialogs {

class CMatchChoiceDialog final : public QDialog {
  Q_OBJECT

 public:
  // `lines`: the whole answer, status line first.
  explicit CMatchChoiceDialog(std::vector<std::string> lines, QWidget* parent = nullptr);

  // The line of the selected entry after OK; empty after Cancel.
  std::string Chosen() const { return chosen_; }
  // Shows the dialog modally and returns Chosen().
  std::string Run();

  QListWidget& List() { return *list_; }
  void accept() override;

 private:
  std::vector<std::string> lines_;
  QListWidget* list_;
  std::string chosen_;
};

// The chooser of a window: CMatchChoiceDialog, modal over `parent`. User-interface thread only.
class DialogMatchChooser final : public cddb::MatchChooser {
 public:
  explicit DialogMatchChooser(QWidget* parent = nullptr) : parent_(parent) {}
  std::string Choose(const std::vector<std::string>& lines) override;

 private:
  QWidget* parent_;
};

// The choice of the player window's own lookup (app::PlayerFrontEnd::chooser): asked on the lookup
// worker, shown as CMatchChoiceDialog over `window` on the user-interface thread while the worker
// waits. After prompter.Shutdown() a worker still asking gets an empty choice (Cancelled).
// Thread rules: Choose from any thread; `prompter` and `window` outlive every lookup using it.
class WorkerMatchChooser final : public cddb::MatchChooser {
 public:
  WorkerMatchChooser(platform::MarshallingPrompter& prompter, QWidget* window)
      : dialog_(window), marshalled_(prompter, dialog_) {}
  std::string Choose(const std::vector<std::string>& lines) override { return marshalled_.Choose(lines); }

 private:
  DialogMatchChooser dialog_;
  app::MarshalledMatchChooser marshalled_;
};

}  // namespace kv::dialogs
