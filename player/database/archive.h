#pragma once
// The archive encoding of records, the index file, exported databases and the CDDB lists:
// little-endian integers, length-prefixed single-byte texts, element counts and class-tagged
// object references. Each ArchiveReader/ArchiveWriter is one archive stream: class and object
// indices start at 1 in every stream. One thread at a time.
//
// Reading is defensive: a text length or a count larger than the bytes left fails the decoding
// before anything is allocated; after the first failure every further read fails too.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "player/database/byte_source.h"
#include "player/database/serial_object.h"

namespace kv::db {

class ArchiveReader {
 public:
  explicit ArchiveReader(ByteSource& source) : source_(source) {}

  bool ReadInt32(std::int32_t& v);
  bool ReadUInt32(std::uint32_t& v);
  bool ReadUInt16(std::uint16_t& v);
  // A text; the UTF-16 form is converted to the single-byte code page ('?' for what does not fit).
  bool ReadText(std::string& out);
  // An element count (2 bytes, or FF FF and 4 bytes); at most Remaining() / minElementBytes.
  bool ReadCount(std::uint32_t& n, std::uint32_t minElementBytes);

  // What an object reference tag announced.
  struct ObjectTag {
    enum Kind { Null, NewObject, Repeat } kind = Null;
    const ClassInfo* cls = nullptr;  // NewObject: the object's class (checked against `expected`)
    std::uint32_t objectIndex = 0;   // NewObject: the index it took; Repeat: the index referred to
  };
  // Reads an object reference tag; a new object's fields follow in the stream. Fails on an unknown
  // class, a schema other than the class's, a class that is not `expected` (or derived from it), an
  // index not met yet, or when the index count reaches the limit.
  bool ReadObjectTag(const ClassInfo& expected, ObjectTag& tag);
  // The class of an object index met before (for repeat references); nullptr when not an object.
  const ClassInfo* ObjectClass(std::uint32_t objectIndex) const;

  // An array of uint32 (count, then 4 bytes each).
  bool ReadUInt32Array(std::vector<std::uint32_t>& out);

  // A failure seen so far (sticky), with a short reason for messages.
  bool Failed() const { return failed_; }
  const char* FailureReason() const { return reason_; }
  bool Fail(const char* reason);
  ByteSource& Source() { return source_; }

 private:
  bool ReadTextLength(std::uint64_t& n, bool& wide);
  ByteSource& source_;
  bool failed_ = false;
  const char* reason_ = "";
  // Index 0 unused; each entry is a class (isClass) or an object of a class.
  struct Slot {
    const ClassInfo* cls;
    bool isClass;
  };
  std::vector<Slot> slots_{Slot{nullptr, false}};
};

class ArchiveWriter {
 public:
  explicit ArchiveWriter(ByteSink& sink) : sink_(sink) {}

  void WriteInt32(std::int32_t v);
  void WriteUInt32(std::uint32_t v);
  void WriteUInt16(std::uint16_t v);
  void WriteText(std::string_view text);
  void WriteCount(std::uint32_t n);
  // Writes the object reference of a new object (the class tag, full the first time a class is met
  // in this stream) and then the object's fields.
  void WriteObject(const CObject& obj);
  void WriteUInt32Array(const std::vector<std::uint32_t>& values);

  bool Ok() const { return ok_; }
  const char* FailureReason() const { return reason_; }

  // Highest index count a stream may reach.
  static constexpr std::uint32_t kIndexLimit = 0x3FFFFFFE;

 private:
  void Put(const void* data, std::size_t n);
  bool TakeIndex();
  ByteSink& sink_;
  bool ok_ = true;
  const char* reason_ = "";
  std::uint32_t nextIndex_ = 1;
  std::vector<std::pair<const ClassInfo*, std::uint32_t>> classes_;  // class and its index
};

// Writes an array of objects: the count, then each object through its reference.
template <typename T>
void WriteObjectArray(ArchiveWriter& ar, const std::vector<T>& items) {
  ar.WriteCount(static_cast<std::uint32_t>(items.size()));
  for (const T& item : items) ar.WriteObject(item);
}

// Reads an array of objects of class T (by value). A repeat reference copies the object it
// names; a null reference fails the decoding (the records never hold holes). With `loadOver`, the
// elements already in `items` are loaded over in their places (T::Load must then set every field),
// which keeps their memory for the next record.
template <typename T>
bool ReadObjectArray(ArchiveReader& ar, std::vector<T>& items, bool loadOver = false) {
  std::uint32_t n = 0;
  if (!ar.ReadCount(n, 2)) return false;
  // Grown as the elements decode: an element takes far more memory than its 2 bytes at least,
  // so a damaged count must not decide the allocation.
  if (!loadOver) items.clear();
  items.reserve(std::min<std::uint32_t>(n, 256));
  std::size_t used = 0;
  auto next = [&]() -> T& {
    if (used == items.size()) items.emplace_back();
    return items[used++];
  };
  std::vector<std::uint32_t> indexOf;  // object index -> element, for repeat references
  bool ok = true;
  for (std::uint32_t i = 0; i < n && ok; ++i) {
    ArchiveReader::ObjectTag tag;
    if (!ar.ReadObjectTag(T::kClass, tag)) {
      ok = false;
    } else if (tag.kind == ArchiveReader::ObjectTag::NewObject) {
      if (tag.cls != &T::kClass) {
        ok = ar.Fail("unexpected class");
        break;
      }
      if (indexOf.size() <= tag.objectIndex) indexOf.resize(tag.objectIndex + 1, UINT32_MAX);
      indexOf[tag.objectIndex] = i;
      ok = next().Load(ar);
    } else if (tag.kind == ArchiveReader::ObjectTag::Repeat) {
      if (tag.objectIndex >= indexOf.size() || indexOf[tag.objectIndex] == UINT32_MAX) {
        ok = ar.Fail("repeat reference to an unknown object");
      } else {
        T copy = items[indexOf[tag.objectIndex]];
        next() = std::move(copy);
      }
    } else {
      ok = ar.Fail("null object in an array");
    }
  }
  items.resize(used);
  return ok;
}

}  // namespace kv::db
