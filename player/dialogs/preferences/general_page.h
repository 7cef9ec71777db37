#pragma once
// The "General" page of the preferences: the start-up and exit choices, the mixer line of the
// volume, the intro scan duration (1 to 60 seconds, checked before the page is left or the sheet
// ends with OK) and "&Restore CD Player...". User-interface thread only.

#include <QWidget>

#include <functional>
#include <optional>

#include "player/settings/settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv::dialogs {

inline constexpr int kIntroMinimum = 1;
inline constexpr int kIntroMaximum = 60;

class PreferencesGeneralPage final : public QWidget {
 public:
  explicit PreferencesGeneralPage(QWidget* parent = nullptr);

  void Load(const settings::Settings& s);
  // Every value but the intro duration when it is not valid (IntroValue first).
  void Store(settings::Settings& s) const;
  // The intro scan duration when the box holds an integer from 1 to 60.
  std::optional<int> IntroValue() const;
  // What "&Restore CD Player..." runs.
  void OnRestore(std::function<void()> restore) { restore_ = std::move(restore); }

  QCheckBox& ShowWelcome() { return *welcome_; }
  QCheckBox& StopOnClose() { return *stopOnClose_; }
  QCheckBox& IgnoreOneTrack() { return *ignoreOneTrack_; }
  QCheckBox& ShowWarning() { return *warning_; }
  QCheckBox& ShowSplash() { return *splash_; }
  QComboBox& MixerLine() { return *line_; }
  QLineEdit& Intro() { return *intro_; }
  QPushButton& Restore() { return *restore_button_; }

 private:
  QCheckBox* welcome_;
  QCheckBox* stopOnClose_;
  QCheckBox* ignoreOneTrack_;
  QCheckBox* warning_;
  QCheckBox* splash_;
  QComboBox* line_;
  QLineEdit* intro_;
  QPushButton* restore_button_;
  std::function<void()> restore_;
};

}  // namespace kv::dialogs
