#pragma once
// The three pages of the print wizard.

#include <QWizardPage>

#include "player/dialogs/print_wizard.h"
#include "player/report/report_options.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kv::dialogs {

class CriteriaForm;

// Step 1: the six criteria. Next stores them lower-cased and searches; a cancelled search or no
// match keeps the user here.
class CriteriaPage : public QWizardPage {
 public:
  explicit CriteriaPage(PrintWizard& wizard);
  void initializePage() override;
  bool validatePage() override;

 private:
  PrintWizard& wizard_;
  CriteriaForm* form_;
};

// Step 2: the matches, with Remove. Next with none left ends the wizard.
class MatchesPage : public QWizardPage {
 public:
  explicit MatchesPage(PrintWizard& wizard);
  void initializePage() override;
  bool validatePage() override;

 private:
  void Fill();
  PrintWizard& wizard_;
  QListWidget* list_;
  QLabel* total_;
};

// Step 3: the report format and its options, shown from the settings and written back to them.
class OptionsPage : public QWizardPage {
 public:
  explicit OptionsPage(PrintWizard& wizard);
  void initializePage() override;
  void cleanupPage() override;  // "<< Previous": the options are kept
  void Store();

 private:
  PrintWizard& wizard_;
  QListWidget* formats_;
  QLabel* description_;
  QComboBox* font_;
  QCheckBox *groupCategory_, *groupArtist_, *extended_, *advanced_;
  QGroupBox* headerFooter_;
  QLineEdit *header_, *subHeader_, *footer_;
  bool shown_ = false;
};

}  // namespace kv::dialogs
