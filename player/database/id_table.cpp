/*
 * An open-addressing table whose slot count is always a power of two. Home picks a key's first
 * slot, and Find, Set and Erase probe forward from there until a slot whose value is kNone. Set
 * doubles the table before it would pass half full, so an empty slot always ends a probe. Erase
 * shifts later members back instead of leaving markers, so no probe chain is broken. kNone marks
 * an empty slot, so it cannot be stored as a value.
 */
#include "player/database/id_table.h"

namespace kv::db {

std::size_t IdTable::Home(std::int32_t key) const {
  // Fibonacci hashing spreads the ids (CDDB ids share their low byte: the track count).
  const std::uint64_t h = static_cast<std::uint32_t>(key) * UINT64_C(0x9E3779B97F4A7C15);
  // The top 32 bits of the product are masked to the slot count, which works only because that
  // count is a power of two.
  return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
}

std::uint32_t IdTable::Find(std::int32_t key) const {
  if (slots_.empty()) return kNone;
  for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
    const Slot& s = slots_[i];
    if (s.value == kNone) return kNone;
    if (s.key == key) return s.value;
  }
}

void IdTable::Grow(std::size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{0, kNone});
  size_ = 0;
  for (const Slot& s : old)
    if (s.value != kNone) Set(s.key, s.value);
}

void IdTable::Reserve(std::size_t keys) {
  std::size_t capacity = 16;
  while (capacity < keys * 2) capacity *= 2;
  if (capacity > slots_.size()) Grow(capacity);
}

void IdTable::Set(std::int32_t key, std::uint32_t value) {
  // The table grows before any probe, even when `key` is already present. For example, 8 entries
  // in 16 slots give (8 + 1) × 2 = 18 > 16, so the table grows to 32.
  if ((size_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 16 : slots_.size() * 2);
  for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& s = slots_[i];
    if (s.value == kNone) {
      s = Slot{key, value};
      ++size_;
      return;
    }
    if (s.key == key) {
      s.value = value;
      return;
    }
  }
}

void IdTable::Erase(std::int32_t key) {
  if (slots_.empty()) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  for (;; i = (i + 1) & mask) {
    if (slots_[i].value == kNone) return;
    if (slots_[i].key == key) break;
  }
  // Backward-shift: move later members of the cluster into the hole when their home allows it.
  std::size_t hole = i;
  for (std::size_t j = (hole + 1) & mask; slots_[j].value != kNone; j = (j + 1) & mask) {
    const std::size_t home = Home(slots_[j].key);
    // The entry at j may fill the hole only if its home does not lie cyclically in (hole, j]. When
    // j has wrapped past the end, that range is split, hence the second form.
    const bool movable = (hole <= j) ? (home <= hole || home > j) : (home <= hole && home > j);
    if (movable) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  // The last slot vacated by the shifting becomes the empty one.
  slots_[hole].value = kNone;
  --size_;
}

void IdTable::Clear() {
  slots_.clear();
  size_ = 0;
}

}  // namespace kv::db
