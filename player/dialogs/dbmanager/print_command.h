#pragma once
// The Print command in the player: the print wizard over the player's database, its reading
// done through the database's owner (the player keeps playing and saving meanwhile), its report
// options kept through the settings session.
//
// User-interface thread only.

class QWidget;

namespace kv::dialogs {

struct DatabaseCommandContext;

// Runs the wizard and the print job; the report options the last step leaves are stored.
void RunPrintCommand(DatabaseCommandContext& context, QWidget* parent);

}  // namespace kv::dialogs
