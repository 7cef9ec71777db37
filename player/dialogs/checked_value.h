#pragma once
// What a check box of a settings window puts into its setting: the stored value while the box still
// says the same (a stored 2, or the -1 of an imported proxy choice, stays), else 1 or 0.

#include <QCheckBox>

#include <cstdint>

namespace kv::dialogs {

inline std::int32_t CheckedValue(const QCheckBox& box, std::int32_t stored) {
  if (box.isChecked() == (stored != 0)) return stored;
  return box.isChecked() ? 1 : 0;
}

}  // namespace kv::dialogs
