#pragma once
// The three pages of the export wizard.

#include <QWizardPage>

#include "player/dialogs/dbmanager/export_wizard.h"

namespace kv::dialogs {

// Step 1: the criteria; Next searches, a cancelled search or no match keeps the user here.
class ExportCriteriaPage final : public QWizardPage {
 public:
  explicit ExportCriteriaPage(ExportWizard& wizard);
  void initializePage() override;
  bool validatePage() override;

 private:
  ExportWizard& wizard_;
  CriteriaForm* form_;
};

// Step 2: the found discs with Remove; Next with none left ends the wizard.
class ExportFoundPage final : public QWizardPage {
 public:
  explicit ExportFoundPage(ExportWizard& wizard);
  void initializePage() override;
  bool validatePage() override;

 private:
  void ShowTotal();
  ExportWizard& wizard_;
  QListView* list_;
  QLabel* total_;
};

// Step 3: the format, the CSV layout, the file. Finish keeps the choices as the export settings
// and asks before overwriting a file.
class ExportFormatPage final : public QWizardPage {
 public:
  explicit ExportFormatPage(ExportWizard& wizard);
  void initializePage() override;
  bool validatePage() override;

 private:
  void FormatChosen();
  ExportWizard& wizard_;
  QButtonGroup* formats_;
  QComboBox *delimiter_, *separator_;
  QCheckBox *fieldNames_, *discExtended_, *tracks_, *trackDuration_, *trackExtended_;
  QLineEdit* file_;
};

}  // namespace kv::dialogs
