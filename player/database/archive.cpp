/*
 * Implements the reader and writer of one archive stream. Every read first checks the sticky
 * failure flag, then pulls little-endian bytes from the ByteSource. Object tags are resolved
 * against slots_, where each new class and each new object takes the next index. The writer
 * numbers them the same way through nextIndex_ and TakeIndex, so both sides must consume indices
 * in the same order. Writing goes through Put, which stops touching the sink after its first
 * failure.
 */
#include "player/database/archive.h"

#include <cstring>

#include "platform/codepage.h"

namespace kv::db {

namespace {
// Tag words: 0 is a null reference and FFFF announces a class by name. In a 16-bit tag the 0x8000
// bit marks a class reference. 7FFF escapes to a 32-bit tag whose top bit plays the same role.
// FFFE after an FF length byte marks a UTF-16 text.
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;

std::uint32_t Le32(const std::uint8_t* b) {
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}
}  // namespace

// ---- reading ----

bool ArchiveReader::Fail(const char* reason) {
  // Only the first reason is kept, so a later cascade of failures does not hide the cause. It
  // always returns false, so callers can write return Fail(...).
  if (!failed_) reason_ = reason;
  failed_ = true;
  return false;
}

bool ArchiveReader::ReadUInt16(std::uint16_t& v) {
  std::uint8_t b[2];
  // Testing failed_ before reading means nothing more is consumed once the stream has failed.
  if (failed_ || !source_.Read(b, 2)) return Fail("record ends early");
  v = static_cast<std::uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool ArchiveReader::ReadUInt32(std::uint32_t& v) {
  std::uint8_t b[4];
  if (failed_ || !source_.Read(b, 4)) return Fail("record ends early");
  v = Le32(b);
  return true;
}

bool ArchiveReader::ReadInt32(std::int32_t& v) {
  std::uint32_t u;
  if (!ReadUInt32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

// Length forms: a byte below FF is the length; FF is followed by a word, and a word below FFFF is
// the length; FF FF FF is followed by four bytes. An FF FE pair on the first pass marks a wide
// text and repeats the whole length read. For example, FF FE FF 05 gives a wide text of 5 units.
// On the second pass a FFFE word is taken as a plain length, because wide is already set.
bool ArchiveReader::ReadTextLength(std::uint64_t& n, bool& wide) {
  wide = false;
  for (int form = 0; form < 2; ++form) {
    std::uint8_t b;
    if (failed_ || !source_.Read(&b, 1)) return Fail("record ends early");
    if (b < 0xFF) {
      n = b;
      return true;
    }
    std::uint16_t w;
    if (!ReadUInt16(w)) return false;
    if (w == kUnicodeMarker && !wide) {
      wide = true;  // the length that follows counts 16-bit characters
      continue;
    }
    if (w < 0xFFFF) {
      n = w;
      return true;
    }
    std::uint32_t d;
    if (!ReadUInt32(d)) return false;
    n = d;
    return true;
  }
  return Fail("bad text length");
}

bool ArchiveReader::ReadText(std::string& out) {
  std::uint64_t n = 0;
  bool wide = false;
  if (!ReadTextLength(n, wide)) return false;
  const std::uint64_t bytes = wide ? n * 2 : n;
  // Checked before any allocation; the byte count is computed in 64 bits, so doubling a 32-bit
  // length cannot overflow.
  if (bytes > source_.Remaining()) return Fail("text longer than the data left");
  if (!wide) {
    out.resize(static_cast<std::size_t>(n));
    if (n && !source_.Read(out.data(), out.size())) return Fail("record ends early");
    return true;
  }
  std::u16string units(static_cast<std::size_t>(n), u'\0');
  for (char16_t& u : units) {
    std::uint16_t w;
    if (!ReadUInt16(w)) return false;
    u = static_cast<char16_t>(w);
  }
  out = platform::Utf16ToAnsi(units);
  return true;
}

// Example: 03 00 gives 3; FF FF 00 00 01 00 gives 65536. A minElementBytes of 0 skips the bound,
// and the product is taken in 64 bits.
bool ArchiveReader::ReadCount(std::uint32_t& n, std::uint32_t minElementBytes) {
  std::uint16_t w;
  if (!ReadUInt16(w)) return false;
  if (w != 0xFFFF) {
    n = w;
  } else if (!ReadUInt32(n)) {
    return false;
  }
  if (minElementBytes && std::uint64_t(n) * minElementBytes > source_.Remaining())
    return Fail("count larger than the data left");
  return true;
}

// A new class by name takes one slot for the class, then falls through to take another for the
// object. This mirrors WriteObject's two TakeIndex calls. For example, the first object in a
// stream has class index 1 and object index 2; the next object of that class is tagged 0x8001 and
// gets index 3.
bool ArchiveReader::ReadObjectTag(const ClassInfo& expected, ObjectTag& tag) {
  std::uint16_t w;
  if (!ReadUInt16(w)) return false;
  tag = ObjectTag{};
  if (w == kNullTag) return true;

  const ClassInfo* cls = nullptr;
  if (w == kNewClassTag) {
    std::uint16_t schema, nameLength;
    if (!ReadUInt16(schema) || !ReadUInt16(nameLength)) return false;
    char name[64];
    // The name must be 1 to 63 bytes so it fits the stack buffer.
    if (nameLength == 0 || nameLength >= sizeof name) return Fail("unknown class");
    if (!source_.Read(name, nameLength)) return Fail("record ends early");
    cls = FindRecordClass(std::string_view(name, nameLength));
    if (!cls) return Fail("unknown class");
    if (cls->schema != schema) return Fail("wrong schema");
    if (slots_.size() >= ArchiveWriter::kIndexLimit) return Fail("too many objects");
    slots_.push_back(Slot{cls, true});
  } else {
    std::uint32_t ref;
    bool isClassRef;
    if (w == kBigObjectTag) {
      std::uint32_t t;
      if (!ReadUInt32(t)) return false;
      isClassRef = (t & kBigClassTag) != 0;
      ref = t & ~kBigClassTag;
    } else {
      isClassRef = (w & kClassTag) != 0;
      ref = w & 0x7FFFu;
    }
    // Index 0 is the placeholder slot, so only indices already pushed are accepted.
    if (ref == 0 || ref >= slots_.size()) return Fail("reference to an index not met yet");
    const Slot& slot = slots_[ref];
    if (!isClassRef) {
      if (slot.isClass) return Fail("object reference names a class");
      if (!DerivesFrom(*slot.cls, expected)) return Fail("unexpected class");
      // A repeat names an earlier object and takes no new slot.
      tag.kind = ObjectTag::Repeat;
      tag.cls = slot.cls;
      tag.objectIndex = ref;
      return true;
    }
    if (!slot.isClass) return Fail("class reference names an object");
    cls = slot.cls;
  }
  // Reached both for a class named by name and for a class reference; either way a fresh object
  // slot follows.
  if (!DerivesFrom(*cls, expected)) return Fail("unexpected class");
  if (slots_.size() >= ArchiveWriter::kIndexLimit) return Fail("too many objects");
  tag.kind = ObjectTag::NewObject;
  tag.cls = cls;
  tag.objectIndex = static_cast<std::uint32_t>(slots_.size());
  slots_.push_back(Slot{cls, false});
  return true;
}

const ClassInfo* ArchiveReader::ObjectClass(std::uint32_t objectIndex) const {
  if (objectIndex == 0 || objectIndex >= slots_.size() || slots_[objectIndex].isClass) return nullptr;
  return slots_[objectIndex].cls;
}

// The count is bounded by four bytes per element, so the resize cannot exceed what the data left
// could hold.
bool ArchiveReader::ReadUInt32Array(std::vector<std::uint32_t>& out) {
  std::uint32_t n;
  if (!ReadCount(n, 4)) return false;
  out.resize(n);
  for (std::uint32_t& v : out)
    if (!ReadUInt32(v)) return false;
  return true;
}

// ---- writing ----

void ArchiveWriter::Put(const void* data, std::size_t n) {
  // After the first sink failure no bytes are written, and reason_ keeps the first cause.
  if (!ok_) return;
  if (!sink_.Write(data, n)) {
    ok_ = false;
    reason_ = "write failed";
  }
}

void ArchiveWriter::WriteUInt16(std::uint16_t v) {
  std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
  Put(b, 2);
}

void ArchiveWriter::WriteUInt32(std::uint32_t v) {
  std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
  Put(b, 4);
}

void ArchiveWriter::WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }

// Only the single-byte form is written. Lengths FFFE and FFFF cannot use the 3-byte form, because
// the reader would take them as the wide marker and the escape. So from 0xFFFE on, the 7-byte form
// FF FF FF plus four bytes is used. Example: 300 is written as FF 2C 01.
void ArchiveWriter::WriteText(std::string_view text) {
  const std::uint64_t n = text.size();
  if (n > 0xFFFFFFFFu) {
    ok_ = false;
    reason_ = "text too long";
    return;
  }
  std::uint8_t prefix[7];
  std::size_t len;
  if (n < 0xFF) {
    prefix[0] = std::uint8_t(n);
    len = 1;
  } else if (n < kUnicodeMarker) {
    prefix[0] = 0xFF;
    prefix[1] = std::uint8_t(n);
    prefix[2] = std::uint8_t(n >> 8);
    len = 3;
  } else {
    const std::uint8_t p[7] = {0xFF, 0xFF, 0xFF, std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16),
                               std::uint8_t(n >> 24)};
    std::memcpy(prefix, p, 7);
    len = 7;
  }
  Put(prefix, len);
  Put(text.data(), text.size());
}

void ArchiveWriter::WriteCount(std::uint32_t n) {
  // FFFF is reserved as the escape, so a count of exactly 0xFFFF takes the 6-byte form.
  if (n < 0xFFFF) {
    WriteUInt16(static_cast<std::uint16_t>(n));
  } else {
    WriteUInt16(0xFFFF);
    WriteUInt32(n);
  }
}

// Each class and each object consumes one index, starting at 1; the limit matches the reader's
// slot check.
bool ArchiveWriter::TakeIndex() {
  if (nextIndex_ >= kIndexLimit) {
    ok_ = false;
    reason_ = "too many objects in one archive";
    return false;
  }
  ++nextIndex_;
  return true;
}

// Always writes a new object, never a repeat reference. A classIndex of 0 means the class has not
// been met, since indices start at 1. The class index is taken before its tag is written, and the
// object index after.
void ArchiveWriter::WriteObject(const CObject& obj) {
  const ClassInfo& cls = obj.GetClassInfo();
  std::uint32_t classIndex = 0;
  for (const auto& [c, index] : classes_)
    if (c == &cls) classIndex = index;
  if (classIndex == 0) {
    const std::uint32_t index = nextIndex_;
    if (!TakeIndex()) return;
    classes_.emplace_back(&cls, index);
    const std::size_t nameLength = std::strlen(cls.name);
    WriteUInt16(kNewClassTag);
    WriteUInt16(static_cast<std::uint16_t>(cls.schema));
    WriteUInt16(static_cast<std::uint16_t>(nameLength));
    Put(cls.name, nameLength);
  } else if (classIndex < kBigObjectTag) {
    WriteUInt16(static_cast<std::uint16_t>(kClassTag | classIndex));
  } else {
    WriteUInt16(kBigObjectTag);
    WriteUInt32(kBigClassTag | classIndex);
  }
  // When the limit is hit here, the tag has been written but the object's fields are not, and the
  // writer stays failed.
  if (!TakeIndex()) return;
  obj.Store(*this);
}

void ArchiveWriter::WriteUInt32Array(const std::vector<std::uint32_t>& values) {
  WriteCount(static_cast<std::uint32_t>(values.size()));
  for (std::uint32_t v : values) WriteUInt32(v);
}

}  // namespace kv::db
