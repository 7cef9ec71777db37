#include "player/ui/command_table.h"

namespace kv::ui {

void CommandTable::Bind(int id, Handler run) {
  entries_[id] = Entry{std::move(run), {}, {}};
  Changed();
}

void CommandTable::BindHeld(int id, Handler press, Handler repeat, Handler release) {
  entries_[id] = Entry{std::move(press), std::move(repeat), std::move(release)};
  Changed();
}

void CommandTable::BindRange(int first, int count, std::function<void(int)> run) {
  ranges_.push_back({first, count, std::move(run)});
  Changed();
}

void CommandTable::Unbind(int id) {
  entries_.erase(id);
  Changed();
}

void CommandTable::Alias(int id, int target) {
  aliases_[id] = target;
  Changed();
}

void CommandTable::EnableWhen(int id, Predicate enabled) { enabledWhen_[id] = std::move(enabled); }
void CommandTable::CheckWhen(int id, Predicate checked) { checkedWhen_[id] = std::move(checked); }

int CommandTable::Resolve(int id) const {
  // One level: a button stands for a menu command, never for another button.
  const auto alias = aliases_.find(id);
  return alias == aliases_.end() ? id : alias->second;
}

const CommandTable::Entry* CommandTable::Find(int id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() || !it->second.run ? nullptr : &it->second;
}

const CommandTable::Range* CommandTable::FindRange(int id) const {
  for (const Range& r : ranges_)
    if (id >= r.first && id < r.first + r.count) return &r;
  return nullptr;
}

bool CommandTable::Bound(int id) const {
  const int target = Resolve(id);
  return Find(target) || FindRange(target);
}

bool CommandTable::Enabled(int id) const {
  if (!Bound(id)) return false;
  for (int key : {id, Resolve(id)}) {
    const auto it = enabledWhen_.find(key);
    if (it != enabledWhen_.end() && it->second && !it->second()) return false;
  }
  return true;
}

bool CommandTable::Checked(int id) const {
  const auto it = checkedWhen_.find(Resolve(id));
  return it != checkedWhen_.end() && it->second && it->second();
}

bool CommandTable::Run(int id) {
  if (!Enabled(id)) return false;
  const int target = Resolve(id);
  if (const Entry* e = Find(target)) {
    // A held command run as a click: pressed and let go at once. Copies: a handler may bind its
    // own command again while it runs.
    const Handler run = e->run;
    const Handler release = e->release;
    run();
    if (release) release();
    return true;
  }
  if (const Range* r = FindRange(target)) {
    const std::function<void(int)> run = r->run;  // the handler may rebind the table
    run(target - r->first);
    return true;
  }
  return false;
}

bool CommandTable::Press(int id) {
  if (!Enabled(id)) return false;
  const int target = Resolve(id);
  if (const Entry* e = Find(target)) {
    const Handler press = e->run;
    press();
    return true;
  }
  return Run(id);
}

void CommandTable::Repeat(int id) {
  if (!Enabled(id)) return;
  if (const Entry* e = Find(Resolve(id))) {
    const Handler repeat = e->repeat ? e->repeat : e->run;
    repeat();
  }
}

void CommandTable::Release(int id) {
  // A release always reaches its handler, so a held scan ends even if the command went grey.
  if (const Entry* e = Find(Resolve(id)); e && e->release) {
    const Handler release = e->release;
    release();
  }
}

void CommandTable::Changed() {
  for (const auto& changed : changed_) changed();
}

}  // namespace kv::ui
