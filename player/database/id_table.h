#pragma once
// A compact hash table from a 32-bit id to a 32-bit value (open addressing, linear probing,
// backward-shift deletion): 8 bytes a slot, at most half full. One thread at a time.

#include <cstdint>
#include <vector>

namespace kv::db {

class IdTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The value stored for `key`, or kNone.
  std::uint32_t Find(std::int32_t key) const;
  // Stores `value` for `key` (replacing the old value).
  void Set(std::int32_t key, std::uint32_t value);
  void Erase(std::int32_t key);
  void Clear();
  void Reserve(std::size_t keys);
  std::size_t Size() const { return size_; }
  std::size_t MemoryBytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::int32_t key;
    std::uint32_t value;  // kNone: empty slot
  };
  std::size_t Home(std::int32_t key) const;
  void Grow(std::size_t capacity);
  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace kv::db
