#pragma once
// DiscIndex: one entry per live disc, in the order the lists show (newest writes at the front,
// packing and rebuilding give file order).
//
// Storage: each entry is kept as the bytes of its saved form (the eight fields of a CIndexObject
// in the archive encoding, texts always in their shortest single-byte form) in one arena, so a
// loaded KVCDPlay.dbi becomes the arena without decoding its texts, and saving copies bytes. An
// entry costs its saved size plus 20 bytes. The id lookups walk the order for the first few
// calls and then build hash chains by CDDB id and by internal id (kept up to date from then on),
// so a program that looks up once pays no tables and one that looks up often pays no walks.
//
// Threads: used by one thread at a time (lookups too: they may build the tables). A worker that
// reads or replaces the index (search, pack, import) runs while its caller holds off every other
// database step.

#include <cstdint>
#include <cstdlib>
#include <memory>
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

// Bytes that grow without being zero-filled first; large blocks grow by remapping.
class ByteArena {
 public:
  ByteArena() = default;
  ByteArena(ByteArena&& other) noexcept { *this = std::move(other); }
  ByteArena& operator=(ByteArena&& other) noexcept;
  ~ByteArena() { std::free(data_); }
  ByteArena(const ByteArena&) = delete;
  ByteArena& operator=(const ByteArena&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  // New bytes are left as they are (callers fill them). False when memory ran out.
  bool Resize(std::size_t size);
  bool Reserve(std::size_t capacity);
  bool Append(const void* bytes, std::size_t n);
  void Clear();

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

// The object tags of a saved index: of the first entry (class CIndexObject, schema 3, named) and of
// every further one (class index 1), as the archive writer gives them.
inline constexpr std::string_view kFirstIndexTag{"\xFF\xFF\x03\x00\x0C\x00" "CIndexObject", 18};
inline constexpr std::string_view kNextIndexTag{"\x01\x80", 2};

// The saved form of one entry's fields (no object tag).
void EncodeIndexEntry(const IndexEntryView& v, std::string& out);
// The length of the saved fields at the start of `bytes` when they are complete, in single-byte
// texts with the shortest length forms (0 otherwise); the entry in `out`, viewing `bytes`.
std::size_t ParseIndexEntry(std::string_view bytes, IndexEntryView& out);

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
  // The entry's saved fields.
  std::string_view SavedForm(EntryId id) const;
  // The numbers that lead an entry's saved form, without looking at its texts.
  std::int32_t CddbIdOf(EntryId id) const { return Field(id, 0); }
  std::int32_t InternalIdOf(EntryId id) const { return Field(id, 4); }
  std::int32_t RecordPosOf(EntryId id) const { return Field(id, 8); }
  // Position of a live entry in the order (binary search).
  std::size_t PositionOf(EntryId id) const;
  bool Contains(EntryId id) const { return id < slots_.size() && slots_[id].Live(); }

  EntryId InsertFront(const IndexEntryView& values);
  EntryId Append(const IndexEntryView& values);
  void Remove(EntryId id);
  // FreeIndex: every entry goes.
  void Clear();
  void Reserve(std::size_t entries, std::size_t savedBytes);

  // Makes `arena` the store of an empty index; AppendSaved then takes its entries in order: the
  // `length` saved fields at `offset`, as ParseIndexEntry accepts them. Bytes between them (the
  // count and the object tags of a saved index) are never looked at again.
  void AdoptArena(ByteArena arena);
  EntryId AppendSaved(std::uint64_t offset, std::size_t length);
  // Empties the index and hands back its arena (as adopted, with what was appended since).
  ByteArena TakeArena();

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

  // The saved form of every entry in order, each after its object tag, when the arena holds
  // exactly that (an index loaded from its file or built by appending only); empty otherwise.
  // Saving then writes it as it is.
  std::string_view SavedImage() const;
  // After AdoptArena and AppendSaved: the arena from `start` to `end` is that form (what follows
  // `end` is let go).
  void MarkImage(std::uint64_t start, std::uint64_t end);

  // Heap bytes held (for the benchmarks).
  std::size_t MemoryBytes() const;

 private:
  static constexpr std::int64_t kFreeSlot = INT64_MIN;
  // Lookups that walk the order before the hash chains are built.
  static constexpr int kWalkedLookups = 8;
  struct Slot {  // 16 bytes
    std::uint64_t offset;   // of the saved fields in arena_
    std::int64_t sequence;  // ascending in list order; kFreeSlot when the slot is free
    bool Live() const { return sequence != kFreeSlot; }
  };
  struct Ids {
    std::int32_t cddbId, internalId;
  };
  Ids IdsOf(EntryId id) const;
  std::int32_t Field(EntryId id, std::size_t at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(arena_.data() + slots_[id].offset + at);
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
  }
  EntryId Store(const IndexEntryView& values, std::int64_t sequence, bool tagged);
  void Chain(EntryId id) const;
  void Unchain(IdTable& table, std::vector<std::uint32_t>& next, std::int32_t key, EntryId id) const;
  bool UseTables() const;
  void CompactArena();
  std::vector<Slot> slots_;
  std::vector<EntryId> freeSlots_;
  std::vector<EntryId> order_;  // live entries by ascending sequence
  ByteArena arena_;
  std::uint64_t deadBytes_ = 0;
  bool image_ = true;  // see SavedImage
  std::uint64_t imageStart_ = 0;
  std::int64_t frontSequence_ = 0, backSequence_ = 1;
  std::string scratch_;
  // The lookup tables, built on demand: key -> head of a chain through the slots.
  mutable bool hashed_ = false;
  mutable int walkedLookups_ = 0;
  mutable IdTable byCddb_, byInternal_;
  mutable std::vector<std::uint32_t> nextByCddb_, nextByInternal_;
};

}  // namespace kv::db
