#include "player/database/disc_index.h"

#include <algorithm>

namespace kv::db {

CIndexObject IndexEntryView::ToObject() const {
  return CIndexObject(CddbId, InternalId, RecordPos, std::string(Title), std::string(Artist), std::string(Category),
                      TrackCount, DiscLength);
}

IndexEntryView DiscIndex::View(EntryId id) const {
  const Slot& s = slots_[id];
  const char* t = texts_.data() + s.textOffset;
  return IndexEntryView{s.cddbId,
                        s.internalId,
                        s.recordPos,
                        s.trackCount,
                        s.discLength,
                        std::string_view(t, s.titleLength),
                        std::string_view(t + s.titleLength, s.artistLength),
                        std::string_view(t + s.titleLength + s.artistLength, s.categoryLength)};
}

std::size_t DiscIndex::PositionOf(EntryId id) const {
  const std::int64_t seq = slots_[id].sequence;
  auto it = std::lower_bound(order_.begin(), order_.end(), seq,
                             [this](EntryId e, std::int64_t s) { return slots_[e].sequence < s; });
  return static_cast<std::size_t>(it - order_.begin());
}

DiscIndex::EntryId DiscIndex::Store(const IndexEntryView& given, std::int64_t sequence) {
  // Texts that point into our own arena would move when it grows: copy them first.
  const char* begin = texts_.data();
  const char* end = begin + texts_.size();
  auto inside = [&](std::string_view t) { return !t.empty() && t.data() >= begin && t.data() < end; };
  std::string copy;
  IndexEntryView v = given;
  if (inside(given.Title) || inside(given.Artist) || inside(given.Category)) {
    copy.append(given.Title).append(given.Artist).append(given.Category);
    v.Title = std::string_view(copy).substr(0, given.Title.size());
    v.Artist = std::string_view(copy).substr(given.Title.size(), given.Artist.size());
    v.Category = std::string_view(copy).substr(given.Title.size() + given.Artist.size());
  }
  EntryId id;
  if (!freeSlots_.empty()) {
    id = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    id = static_cast<EntryId>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[id];
  s.cddbId = v.CddbId;
  s.internalId = v.InternalId;
  s.recordPos = v.RecordPos;
  s.trackCount = v.TrackCount;
  s.discLength = v.DiscLength;
  s.textOffset = texts_.size();
  s.titleLength = static_cast<std::uint32_t>(v.Title.size());
  s.artistLength = static_cast<std::uint32_t>(v.Artist.size());
  s.categoryLength = static_cast<std::uint32_t>(v.Category.size());
  texts_.append(v.Title).append(v.Artist).append(v.Category);
  s.sequence = sequence;
  s.nextByCddb = byCddb_.Find(v.CddbId);
  byCddb_.Set(v.CddbId, id);
  s.nextByInternal = byInternal_.Find(v.InternalId);
  byInternal_.Set(v.InternalId, id);
  return id;
}

DiscIndex::EntryId DiscIndex::InsertFront(const IndexEntryView& values) {
  const EntryId id = Store(values, frontSequence_--);
  order_.insert(order_.begin(), id);
  return id;
}

DiscIndex::EntryId DiscIndex::Append(const IndexEntryView& values) {
  const EntryId id = Store(values, backSequence_++);
  order_.push_back(id);
  return id;
}

void DiscIndex::Unchain(IdTable& table, std::uint32_t Slot::*next, std::int32_t key, EntryId id) {
  std::uint32_t head = table.Find(key);
  if (head == id) {
    const std::uint32_t after = slots_[id].*next;
    if (after == kNoEntry)
      table.Erase(key);
    else
      table.Set(key, after);
    return;
  }
  for (std::uint32_t e = head; e != kNoEntry; e = slots_[e].*next) {
    if (slots_[e].*next == id) {
      slots_[e].*next = slots_[id].*next;
      return;
    }
  }
}

void DiscIndex::Remove(EntryId id) {
  if (!Contains(id)) return;
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(PositionOf(id)));
  Slot& s = slots_[id];
  Unchain(byCddb_, &Slot::nextByCddb, s.cddbId, id);
  Unchain(byInternal_, &Slot::nextByInternal, s.internalId, id);
  s.sequence = kFreeSlot;
  deadTextBytes_ += std::uint64_t(s.titleLength) + s.artistLength + s.categoryLength;
  freeSlots_.push_back(id);
  if (deadTextBytes_ > (1u << 20) && deadTextBytes_ * 2 > texts_.size()) CompactTexts();
}

void DiscIndex::CompactTexts() {
  std::string fresh;
  fresh.reserve(static_cast<std::size_t>(texts_.size() - deadTextBytes_));
  for (Slot& s : slots_) {
    if (!s.Live()) continue;
    const std::uint64_t length = std::uint64_t(s.titleLength) + s.artistLength + s.categoryLength;
    const std::uint64_t offset = fresh.size();
    fresh.append(texts_, static_cast<std::size_t>(s.textOffset), static_cast<std::size_t>(length));
    s.textOffset = offset;
  }
  texts_ = std::move(fresh);
  deadTextBytes_ = 0;
}

void DiscIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  freeSlots_.clear();
  order_.clear();
  texts_.clear();
  deadTextBytes_ = 0;
  byCddb_.Clear();
  byInternal_.Clear();
  frontSequence_ = 0;
  backSequence_ = 1;
}

void DiscIndex::Reserve(std::size_t entries, std::size_t textBytes) {
  slots_.reserve(entries);
  order_.reserve(entries);
  texts_.reserve(textBytes);
  byCddb_.Reserve(entries);
  byInternal_.Reserve(entries);
}

DiscIndex::CddbMatch DiscIndex::FirstByCddbId(std::int32_t cddbId) const {
  CddbMatch m;
  for (std::uint32_t e = byCddb_.Find(cddbId); e != kNoEntry; e = slots_[e].nextByCddb) {
    ++m.count;
    if (m.first == kNoEntry || slots_[e].sequence < slots_[m.first].sequence) m.first = e;
  }
  return m;
}

DiscIndex::EntryId DiscIndex::FirstByInternalId(std::int32_t internalId) const {
  EntryId first = kNoEntry;
  for (std::uint32_t e = byInternal_.Find(internalId); e != kNoEntry; e = slots_[e].nextByInternal)
    if (first == kNoEntry || slots_[e].sequence < slots_[first].sequence) first = e;
  return first;
}

DiscIndex::EntryId DiscIndex::FirstMatching(std::int32_t cddbId, std::int32_t internalId) const {
  EntryId a = cddbId != 0 ? FirstByCddbId(cddbId).first : kNoEntry;
  EntryId b = internalId != 0 ? FirstByInternalId(internalId) : kNoEntry;
  if (a == kNoEntry) return b;
  if (b == kNoEntry) return a;
  return slots_[a].sequence < slots_[b].sequence ? a : b;
}

std::size_t DiscIndex::MemoryBytes() const {
  return slots_.capacity() * sizeof(Slot) + freeSlots_.capacity() * sizeof(EntryId) +
         order_.capacity() * sizeof(EntryId) + texts_.capacity() + byCddb_.MemoryBytes() + byInternal_.MemoryBytes();
}

}  // namespace kv::db
