/*
 * Supplies the default pieces of DatabaseCommandContext: a worker runner over ui::ProgressDialog,
 * and the import and export file choosers. RunDialog and RunDatabaseWorker use the context's own
 * hooks when these are set and fall back to the defaults otherwise, which is how tests swap in
 * their own runners.
 */
#include "player/dialogs/dbmanager/command_context.h"

#include <QFileDialog>

#include "player/ui/progress_dialog.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

namespace {

QString PathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

DbWorkerRunner DatabaseProgressRunner(platform::Prompter& prompter, QWidget* parent) {
  // The prompter is captured by reference and must outlive the returned runner.
  return [&prompter, parent](const QString& title, const QString& text, const std::string& cancelQuestion,
                             std::function<void(platform::WorkerBlock&)> body, platform::WorkerBlock& block) {
    ui::ProgressDialog::Operation operation{title, text, 0, std::move(body)};
    operation.cancelText = cancelQuestion;
    // The dialog lives on the stack only while Run works the worker through to its end.
    ui::ProgressDialog dialog(block, std::move(operation), prompter, parent);
    dialog.Run();
  };
}

FileChooser ImportFileDialog() {
  return [](QWidget* parent, const std::filesystem::path& proposed) -> std::optional<std::filesystem::path> {
    QFileDialog dialog(parent, QStringLiteral("Import..."), PathText(proposed));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The suffix is added when a name is typed without one.
    dialog.setDefaultSuffix(QStringLiteral("dbd"));
    // The Windows filter "All Importable Files (*.dat;*.dbd;*.dpc;*.ini)|..." in Qt's form; the
    // types are told apart by their contents and extensions in any case.
    dialog.setNameFilters({QStringLiteral("All Importable Files (*.dat *.dbd *.dpc *.ini *.DAT *.DBD *.DPC *.INI)"),
                           QStringLiteral("KV-CDPlayer 2.x files (*.dbd *.DBD)"),
                           QStringLiteral("KV-CDPlayer 1.0 files (*.dat *.DAT)"),
                           QStringLiteral("Obvion DiscPlay 4.0 files (*.dpc *.DPC)"),
                           QStringLiteral("Windows CD Player files (*.ini *.INI)"), QStringLiteral("All files (*)")});
    // An empty proposal leaves the dialog on its start directory with no file named.
    if (!proposed.empty()) dialog.selectFile(PathText(proposed));
    // Cancel, or an empty selection, gives nullopt; otherwise only the first selected file is
    // used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
  };
}

FileChooser ExportFileDialog() {
  return [](QWidget* parent, const std::filesystem::path& proposed) -> std::optional<std::filesystem::path> {
    // The dialog opens in the proposed file's directory, and selectFile then fills in its name.
    QFileDialog dialog(parent, QStringLiteral("Export..."), PathText(proposed.parent_path()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The overwrite question comes at Finish, with the program's own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({QStringLiteral("KV-CDPlayer database (*.dbd)"),
                           QStringLiteral("Windows CD Player files (*.ini)"),
                           QStringLiteral("Text files (*.csv *.txt)"), QStringLiteral("All files (*)")});
    dialog.selectFile(PathText(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
  };
}

int RunDialog(DatabaseCommandContext& context, QDialog& dialog) {
  // The context's runner, when set, replaces exec.
  return context.runDialog ? context.runDialog(dialog) : dialog.exec();
}

void RunDatabaseWorker(DatabaseCommandContext& context, const char* title, const char* text, const char* cancelQuestion,
                       std::function<void(platform::WorkerBlock&)> body, platform::WorkerBlock& block) {
  // A copy of the context's runner, or the default one with no parent window.
  const DbWorkerRunner run = context.runWorker ? context.runWorker : DatabaseProgressRunner(context.prompter);
  // A null question becomes the empty string, which means Cancel asks nothing.
  run(QString::fromLatin1(title), QString::fromLatin1(text), cancelQuestion ? cancelQuestion : "", std::move(body),
      block);
}

}  // namespace kv::dialogs
