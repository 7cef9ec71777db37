#pragma once
// DiscIndex: one entry per live disc, in the order the lists show (newest writes at the front,
// packing and rebuilding give file order). Entries are stored compactly (numbers in a slot, the
// three texts in one shared arena) with hash chains by CDDB id and by internal id, so every
// lookup gives the result of a walk from the front without walking.
//
// Threads: used by one thread at a time. A worker that reads or replaces the index (search, pack,
// import) runs while its caller holds off every other database step.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/database/id_table.h"
#include "player/database/index_object.h"

namespace kv::db {

// A read-only look at one entry; the texts stay valid until the index changes.
struct IndexEntryView {
  std::int32_t CddbId;
  std::int32_t InternalId;
  std::int32_t RecordPos;
  std::int32_t TrackCount;
  std::int32_t DiscLength;
  std::string_view Title;
  std::string_view Artist;
  std::string_view Category;
  CIndexObject ToObject() const;
};

class DiscIndex {
 public:
  // A handle that names one entry for as long as it stays in the index.
  using EntryId = std::uint32_t;
  static constexpr EntryId kNoEntry = UINT32_MAX;

  std::size_t Count() const { return order_.size(); }
  bool Empty() const { return order_.empty(); }
  EntryId IdAt(std::size_t position) const { return order_[position]; }
  IndexEntryView View(EntryId id) const;
  IndexEntryView ViewAt(std::size_t position) const { return View(order_[position]); }
  // Position of a live entry in the order (binary search).
  std::size_t PositionOf(EntryId id) const;
  bool Contains(EntryId id) const { return id < slots_.size() && slots_[id].Live(); }

  EntryId InsertFront(const IndexEntryView& values);
  EntryId Append(const IndexEntryView& values);
  void Remove(EntryId id);
  // FreeIndex: every entry goes.
  void Clear();
  void Reserve(std::size_t entries, std::size_t textBytes);

  // First entry (from the front) whose CddbId is `cddbId`, and how many carry it. `cddbId` 0 is
  // looked up like any other here; the 0-means-none rule belongs to the callers.
  struct CddbMatch {
    EntryId first = kNoEntry;
    std::size_t count = 0;
  };
  CddbMatch FirstByCddbId(std::int32_t cddbId) const;
  EntryId FirstByInternalId(std::int32_t internalId) const;
  // The first entry whose CddbId equals `cddbId` (when non-zero) or whose InternalId equals
  // `internalId` (when non-zero).
  EntryId FirstMatching(std::int32_t cddbId, std::int32_t internalId) const;

  // Heap bytes held (for the benchmarks).
  std::size_t MemoryBytes() const;

 private:
  static constexpr std::int64_t kFreeSlot = INT64_MIN;
  struct Slot {  // 56 bytes
    std::uint64_t textOffset;
    std::int64_t sequence;  // ascending in list order; kFreeSlot when the slot is free
    std::int32_t cddbId, internalId, recordPos, trackCount, discLength;
    std::uint32_t nextByCddb, nextByInternal;  // hash chains, kNoEntry at the end
    std::uint32_t titleLength, artistLength, categoryLength;
    bool Live() const { return sequence != kFreeSlot; }
  };
  EntryId Store(const IndexEntryView& values, std::int64_t sequence);
  void Unchain(IdTable& table, std::uint32_t Slot::*next, std::int32_t key, EntryId id);
  void CompactTexts();
  std::vector<Slot> slots_;
  std::vector<EntryId> freeSlots_;
  std::vector<EntryId> order_;  // live entries by ascending sequence
  std::string texts_;
  std::uint64_t deadTextBytes_ = 0;
  IdTable byCddb_, byInternal_;  // key -> head of the chain
  std::int64_t frontSequence_ = 0, backSequence_ = 1;
};

}  // namespace kv::db
