#pragma once
// The one table from command identifier to handler, shared by the front-panel buttons, the menus,
// the accelerators and the keyboard. A command with a handler is enabled (its menu items, keys and
// buttons work); one without is present in the menus and greyed.
//
// How a window is hooked to a command later (kvcdplay's main, once the window exists):
//     window.Commands().Bind(ui::cmd::kDiscProperties, [&] { ... });
// Bind enables the command at once: its menu item, its accelerator and every button that stands for
// it (Alias). Unbind greys it again.
//
// Buttons: a click or a menu button runs its command when it fires; a repeating button runs
// `press` at once, `repeat` from 600 ms on every 100 ms while held, and `release` when let go.
//
// No Qt. User-interface thread only.

#include <functional>
#include <map>
#include <vector>

namespace kv::ui {

class CommandTable {
 public:
  using Handler = std::function<void()>;
  using Predicate = std::function<bool()>;

  // `run` handles the command; the command is then enabled (while `enabledWhen`, when given, holds).
  void Bind(int id, Handler run);
  // A command that is held: a repeating button or a held key.
  void BindHeld(int id, Handler press, Handler repeat, Handler release);
  // Ids first .. first + count - 1 run `run(id - first)` (the drive list, the track list).
  void BindRange(int first, int count, std::function<void(int index)> run);
  void Unbind(int id);
  // `id` (a button) runs what `target` runs, and is enabled when it is.
  void Alias(int id, int target);

  // A further condition for an enabled command ("with an audio disc").
  void EnableWhen(int id, Predicate enabled);
  // The check mark of a command's menu items.
  void CheckWhen(int id, Predicate checked);

  bool Bound(int id) const;
  bool Enabled(int id) const;
  bool Checked(int id) const;

  // Runs the command (a click, a menu item, an accelerator); false when it is not enabled.
  bool Run(int id);
  // A held command: press, repeat while held, release. A command bound with Bind runs at the press.
  bool Press(int id);
  void Repeat(int id);
  void Release(int id);

  // Called after every Bind, Unbind and Alias (the menus refresh what they show).
  void OnChange(std::function<void()> changed) { changed_.push_back(std::move(changed)); }

 private:
  struct Entry {
    Handler run;
    Handler repeat;
    Handler release;
  };
  struct Range {
    int first = 0;
    int count = 0;
    std::function<void(int)> run;
  };
  int Resolve(int id) const;
  const Entry* Find(int id) const;
  const Range* FindRange(int id) const;
  void Changed();

  std::map<int, Entry> entries_;
  std::vector<Range> ranges_;
  std::map<int, int> aliases_;
  std::map<int, Predicate> enabledWhen_;
  std::map<int, Predicate> checkedWhen_;
  std::vector<std::function<void()>> changed_;
};

}  // namespace kv::ui
