/*
 * Keeps a disc index whose entries live in their encoded byte form inside one growable arena, with
 * a slot per entry holding its offset and a sequence number that fixes its order. order_ lists
 * live entries by sequence: front inserts take decreasing numbers and appends take increasing
 * ones, so PositionOf can use a binary search. Removed entries leave dead bytes, which
 * CompactArena reclaims once they outweigh the rest. Lookups by CDDB id or InternalId first walk
 * the list, then switch to hash tables with per-entry chains. While entries are only appended, the
 * arena also serves as the saved file image, tags included.
 */
#include "player/database/disc_index.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kv::db {

namespace {

// Reads a little-endian 32-bit value; the bytes 01 00 00 80 give 0x80000001, a negative int32.
std::int32_t Le32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                   std::uint32_t(p[3]) << 24);
}

void PutLe32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
  out.append(b, 4);
}

// The length prefix is one byte below 255, then FF plus two bytes below 0xFFFE, else FF FF FF plus
// four bytes; a 300-byte text is written FF 2C 01.
void PutText(std::string& out, std::string_view text) {
  const std::size_t n = text.size();
  if (n < 0xFF) {
    out.push_back(static_cast<char>(n));
  } else if (n < 0xFFFE) {
    const char b[3] = {char(0xFF), char(n), char(n >> 8)};
    out.append(b, 3);
  } else {
    const char b[7] = {char(0xFF), char(0xFF), char(0xFF), char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    out.append(b, 7);
  }
  out.append(text);
}

// A text in its shortest single-byte form at `p`; false otherwise or when incomplete.
bool TakeText(const unsigned char*& p, const unsigned char* end, std::string_view& out) {
  if (p == end) return false;
  std::size_t n = *p;
  std::size_t prefix = 1;
  if (n == 0xFF) {
    if (end - p < 3) return false;
    const std::size_t w = std::size_t(p[1]) | std::size_t(p[2]) << 8;
    if (w < 0xFF || w == 0xFFFE) return false;  // a longer form than needed, or wide
    n = w;
    prefix = 3;
    if (w == 0xFFFF) {
      if (end - p < 7) return false;
      n = static_cast<std::uint32_t>(Le32(p + 3));
      // This rejects a four-byte length that a shorter form could hold, so each length has exactly
      // one accepted encoding.
      if (n < 0xFFFE) return false;
      prefix = 7;
    }
  }
  // The prefix is subtracted before comparing, which avoids overflow in p + prefix + n; the
  // earlier checks keep end - p at least as large as prefix.
  if (static_cast<std::size_t>(end - p) - prefix < n) return false;
  out = std::string_view(reinterpret_cast<const char*>(p + prefix), n);
  p += prefix + n;
  return true;
}

}  // namespace

CIndexObject IndexEntryView::ToObject() const {
  return CIndexObject(CddbId, InternalId, RecordPos, std::string(Title), std::string(Artist), std::string(Category),
                      TrackCount, DiscLength);
}

// The self-check keeps a self-move from freeing the data it is about to keep.
ByteArena& ByteArena::operator=(ByteArena&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  return *this;
}

bool ByteArena::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  // realloc keeps the old block when it fails, so returning false leaves the arena intact.
  void* grown = std::realloc(data_, capacity);
  if (!grown) return false;
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
  return true;
}

bool ByteArena::Resize(std::size_t size) {
  // Capacity grows by at least half again: with a capacity of 1000, Resize(1001) reserves 1500.
  if (size > capacity_ && !Reserve(std::max(size, capacity_ + capacity_ / 2))) return false;
  size_ = size;
  return true;
}

bool ByteArena::Append(const void* bytes, std::size_t n) {
  const std::size_t at = size_;
  if (!Resize(size_ + n)) return false;
  // The copy is skipped for zero bytes, where the source may be null.
  if (n) std::memcpy(data_ + at, bytes, n);
  return true;
}

void ByteArena::Clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

void EncodeIndexEntry(const IndexEntryView& v, std::string& out) {
  PutLe32(out, v.CddbId);
  PutLe32(out, v.InternalId);
  PutLe32(out, v.RecordPos);
  PutText(out, v.Title);
  PutText(out, v.Artist);
  PutText(out, v.Category);
  PutLe32(out, v.DiscLength);
  PutLe32(out, v.TrackCount);
}

// Returns the number of bytes consumed, or 0 when the entry is incomplete or uses a longer length
// form than needed.
std::size_t ParseIndexEntry(std::string_view bytes, IndexEntryView& out) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = begin + bytes.size();
  const unsigned char* p = begin;
  if (end - p < 12) return 0;
  out.CddbId = Le32(p);
  out.InternalId = Le32(p + 4);
  out.RecordPos = Le32(p + 8);
  p += 12;
  if (!TakeText(p, end, out.Title) || !TakeText(p, end, out.Artist) || !TakeText(p, end, out.Category)) return 0;
  if (end - p < 8) return 0;
  out.DiscLength = Le32(p);
  out.TrackCount = Le32(p + 4);
  return static_cast<std::size_t>(p + 8 - begin);
}

// The ids sit at offsets 0 and 4, where EncodeIndexEntry puts them, so they are read without
// parsing the texts.
DiscIndex::Ids DiscIndex::IdsOf(EntryId id) const { return Ids{Field(id, 0), Field(id, 4)}; }

// The length is found by parsing the entry again, bounded by the rest of the arena after its
// offset.
std::string_view DiscIndex::SavedForm(EntryId id) const {
  const char* at = arena_.data() + slots_[id].offset;
  IndexEntryView v;
  const std::size_t n =
      ParseIndexEntry(std::string_view(at, arena_.size() - static_cast<std::size_t>(slots_[id].offset)), v);
  return std::string_view(at, n);
}

IndexEntryView DiscIndex::View(EntryId id) const {
  IndexEntryView v{};
  const std::uint64_t offset = slots_[id].offset;
  ParseIndexEntry(std::string_view(arena_.data() + offset, arena_.size() - static_cast<std::size_t>(offset)), v);
  return v;
}

// order_ is sorted by sequence, so lower_bound finds the entry's position in logarithmic time.
std::size_t DiscIndex::PositionOf(EntryId id) const {
  const std::int64_t seq = slots_[id].sequence;
  auto it = std::lower_bound(order_.begin(), order_.end(), seq,
                             [this](EntryId e, std::int64_t s) { return slots_[e].sequence < s; });
  return static_cast<std::size_t>(it - order_.begin());
}

DiscIndex::EntryId DiscIndex::Store(const IndexEntryView& values, std::int64_t sequence, bool tagged) {
  // Encoded first: the texts may point into our own arena, which may move as it grows.
  scratch_.clear();
  std::size_t tag = 0;
  if (tagged) {
    tag = order_.empty() ? kFirstIndexTag.size() : kNextIndexTag.size();
    scratch_.append(order_.empty() ? kFirstIndexTag : kNextIndexTag);
    deadBytes_ += tag;
  }
  EncodeIndexEntry(values, scratch_);
  const std::uint64_t offset = arena_.size() + tag;
  // A failure to grow becomes bad_alloc before any slot is taken, so no slot points at bytes that
  // were never stored.
  if (!arena_.Append(scratch_.data(), scratch_.size())) throw std::bad_alloc();
  EntryId id;
  // Freed slot ids are reused, so an id held across a Remove may later name a different entry.
  if (!freeSlots_.empty()) {
    id = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    id = static_cast<EntryId>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[id] = Slot{offset, sequence};
  if (hashed_) Chain(id);
  return id;
}

void DiscIndex::Chain(EntryId id) const {
  // The chain arrays grow lazily to cover ids added since the tables were built.
  if (nextByCddb_.size() < slots_.size()) {
    nextByCddb_.resize(slots_.size(), kNoEntry);
    nextByInternal_.resize(slots_.size(), kNoEntry);
  }
  const Ids ids = IdsOf(id);
  // Each new entry goes to the head of its chain, so chains are not in sequence order and lookups
  // must compare sequences.
  nextByCddb_[id] = byCddb_.Find(ids.cddbId);
  byCddb_.Set(ids.cddbId, id);
  nextByInternal_[id] = byInternal_.Find(ids.internalId);
  byInternal_.Set(ids.internalId, id);
}

// Removing the head moves the table to the next entry or erases the key; otherwise the
// predecessor's link is set to skip the entry.
void DiscIndex::Unchain(IdTable& table, std::vector<std::uint32_t>& next, std::int32_t key, EntryId id) const {
  const std::uint32_t head = table.Find(key);
  if (head == id) {
    if (next[id] == kNoEntry)
      table.Erase(key);
    else
      table.Set(key, next[id]);
    return;
  }
  for (std::uint32_t e = head; e != kNoEntry; e = next[e]) {
    if (next[e] == id) {
      next[e] = next[id];
      return;
    }
  }
}

DiscIndex::EntryId DiscIndex::InsertFront(const IndexEntryView& values) {
  // A front insert breaks the saved image, which grows only at the back; into an empty index it
  // may still start one.
  if (!order_.empty()) image_ = false;
  // frontSequence_ starts at 0 and counts down while backSequence_ starts at 1 and counts up, so
  // front inserts (0, -1, ...) always sort before appends (1, 2, ...).
  const EntryId id = Store(values, frontSequence_--, image_);
  order_.insert(order_.begin(), id);
  return id;
}

DiscIndex::EntryId DiscIndex::Append(const IndexEntryView& values) {
  const EntryId id = Store(values, backSequence_++, image_);
  order_.push_back(id);
  return id;
}

void DiscIndex::Remove(EntryId id) {
  if (!Contains(id)) return;
  image_ = false;
  // The position is found before the slot is marked free, because PositionOf reads the slot's
  // sequence.
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(PositionOf(id)));
  if (hashed_) {
    const Ids ids = IdsOf(id);
    Unchain(byCddb_, nextByCddb_, ids.cddbId, id);
    Unchain(byInternal_, nextByInternal_, ids.internalId, id);
  }
  // SavedForm still works here, since the bytes stay in the arena until compaction.
  deadBytes_ += SavedForm(id).size();
  slots_[id].sequence = kFreeSlot;
  freeSlots_.push_back(id);
  // Compaction runs only past 1 MiB of dead bytes and more than half the arena: in a 3 MiB arena,
  // 1.6 MiB dead triggers it and 1.4 MiB does not.
  if (deadBytes_ > (1u << 20) && deadBytes_ * 2 > arena_.size()) CompactArena();
}

void DiscIndex::CompactArena() {
  ByteArena fresh;
  // Live entries are copied in slot order without tags or dead bytes; order_ and the sequences
  // stay unchanged and only the offsets move.
  fresh.Reserve(static_cast<std::size_t>(arena_.size() - deadBytes_));
  for (Slot& s : slots_) {
    if (!s.Live()) continue;
    const std::string_view saved = SavedForm(static_cast<EntryId>(&s - slots_.data()));
    const std::uint64_t offset = fresh.size();
    fresh.Append(saved.data(), saved.size());
    s.offset = offset;
  }
  arena_ = std::move(fresh);
  deadBytes_ = 0;
}

// The whole adopted buffer starts as dead bytes; AppendSaved then makes each entry it registers
// live by subtracting its length.
void DiscIndex::AdoptArena(ByteArena arena) {
  Clear();
  arena_ = std::move(arena);
  deadBytes_ = arena_.size();
  image_ = false;
}

// Bytes past `end` are trimmed away and are no longer counted as dead; the range from start to end
// becomes the saved image.
void DiscIndex::MarkImage(std::uint64_t start, std::uint64_t end) {
  if (end > arena_.size()) return;
  deadBytes_ -= arena_.size() - end;
  arena_.Resize(static_cast<std::size_t>(end));
  image_ = true;
  imageStart_ = start;
}

std::string_view DiscIndex::SavedImage() const {
  // Empty once a front insert or a removal has broken the image, or when there are no entries.
  if (!image_ || order_.empty()) return {};
  return std::string_view(arena_.data() + imageStart_, arena_.size() - static_cast<std::size_t>(imageStart_));
}

DiscIndex::EntryId DiscIndex::AppendSaved(std::uint64_t offset, std::size_t length) {
  // Always takes a new slot and never a free one, with an offset into the adopted arena.
  const EntryId id = static_cast<EntryId>(slots_.size());
  slots_.push_back(Slot{offset, backSequence_++});
  order_.push_back(id);
  deadBytes_ -= length;
  if (hashed_) Chain(id);
  return id;
}

ByteArena DiscIndex::TakeArena() {
  ByteArena arena = std::move(arena_);
  // Clear runs after the move, so the index is left empty while the caller owns the bytes.
  Clear();
  return arena;
}

void DiscIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  freeSlots_.clear();
  order_.clear();
  order_.shrink_to_fit();
  arena_.Clear();
  deadBytes_ = 0;
  frontSequence_ = 0;
  backSequence_ = 1;
  // An empty index counts as a valid image, which the next append can extend.
  image_ = true;
  imageStart_ = 0;
  hashed_ = false;
  walkedLookups_ = 0;
  byCddb_.Clear();
  byInternal_.Clear();
  nextByCddb_.clear();
  nextByCddb_.shrink_to_fit();
  nextByInternal_.clear();
  nextByInternal_.shrink_to_fit();
}

void DiscIndex::Reserve(std::size_t entries, std::size_t savedBytes) {
  slots_.reserve(entries);
  order_.reserve(entries);
  arena_.Reserve(savedBytes);
}

// The first kWalkedLookups lookups walk the list; the next one builds the tables over all live
// entries, after which Store and Remove keep them current.
bool DiscIndex::UseTables() const {
  if (hashed_) return true;
  if (++walkedLookups_ <= kWalkedLookups) return false;
  hashed_ = true;
  byCddb_.Reserve(order_.size());
  byInternal_.Reserve(order_.size());
  nextByCddb_.assign(slots_.size(), kNoEntry);
  nextByInternal_.assign(slots_.size(), kNoEntry);
  for (const EntryId id : order_) Chain(id);
  return true;
}

DiscIndex::CddbMatch DiscIndex::FirstByCddbId(std::int32_t cddbId) const {
  CddbMatch m;
  if (!UseTables()) {
    for (const EntryId id : order_) {
      if (IdsOf(id).cddbId != cddbId) continue;
      if (m.first == kNoEntry) m.first = id;
      ++m.count;
    }
    return m;
  }
  for (std::uint32_t e = byCddb_.Find(cddbId); e != kNoEntry; e = nextByCddb_[e]) {
    ++m.count;
    // The whole chain is counted, and the entry with the lowest sequence is kept as the first.
    if (m.first == kNoEntry || slots_[e].sequence < slots_[m.first].sequence) m.first = e;
  }
  return m;
}

DiscIndex::EntryId DiscIndex::FirstByInternalId(std::int32_t internalId) const {
  if (!UseTables()) {
    for (const EntryId id : order_)
      if (IdsOf(id).internalId == internalId) return id;
    return kNoEntry;
  }
  EntryId first = kNoEntry;
  for (std::uint32_t e = byInternal_.Find(internalId); e != kNoEntry; e = nextByInternal_[e])
    if (first == kNoEntry || slots_[e].sequence < slots_[first].sequence) first = e;
  return first;
}

DiscIndex::EntryId DiscIndex::FirstMatching(std::int32_t cddbId, std::int32_t internalId) const {
  // Walks the list without calling UseTables while below the limit; once the limit is reached, the
  // UseTables call inside FirstByCddbId raises the count past it and builds the tables.
  if (!hashed_ && walkedLookups_ < kWalkedLookups) {
    ++walkedLookups_;
    for (const EntryId id : order_) {
      const Ids ids = IdsOf(id);
      // Zero ids never match, so discs that share an unknown id are not confused with each other.
      if ((cddbId != 0 && ids.cddbId == cddbId) || (internalId != 0 && ids.internalId == internalId)) return id;
    }
    return kNoEntry;
  }
  EntryId a = cddbId != 0 ? FirstByCddbId(cddbId).first : kNoEntry;
  EntryId b = internalId != 0 ? FirstByInternalId(internalId) : kNoEntry;
  if (a == kNoEntry) return b;
  if (b == kNoEntry) return a;
  // Of the two matches, the one earlier in order wins, as in the walked path.
  return slots_[a].sequence < slots_[b].sequence ? a : b;
}

// Counts capacities rather than sizes, so reserved but unused space is included.
std::size_t DiscIndex::MemoryBytes() const {
  return slots_.capacity() * sizeof(Slot) + freeSlots_.capacity() * sizeof(EntryId) +
         order_.capacity() * sizeof(EntryId) + arena_.capacity() + byCddb_.MemoryBytes() + byInternal_.MemoryBytes() +
         (nextByCddb_.capacity() + nextByInternal_.capacity()) * sizeof(std::uint32_t);
}

}  // namespace kv::db
