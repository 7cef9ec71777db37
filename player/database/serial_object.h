#pragma once
// The serialisable object base: run-time class information (class name, schema number, create
// function) and the registry of the record classes, so an archive reads objects by class name.

#include <memory>
#include <string_view>

namespace kv::db {

class ArchiveReader;
class ArchiveWriter;
class CObject;

struct ClassInfo {
  const char* name;             // as written in archives, e.g. "CTrackObject"
  int schema;                   // written beside the name; must match on reading
  std::unique_ptr<CObject> (*create)();
  const ClassInfo* base;        // the class it derives from among the records, or nullptr
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const ClassInfo& GetClassInfo() const = 0;
  // Writes the persistent fields in their stored order; errors stay in the writer (see Ok()).
  virtual void Store(ArchiveWriter& ar) const = 0;
  // Reads the persistent fields; false when the data is short or malformed.
  virtual bool Load(ArchiveReader& ar) = 0;
  bool IsKindOf(const ClassInfo& expected) const;
};

// True when `cls` is `expected` or derives from it.
bool DerivesFrom(const ClassInfo& cls, const ClassInfo& expected);

// The known record classes (CDisqueObject, CTrackObject, CIndexObject, CSiteObject,
// CArtisteObject); nullptr for any other name. Comparison is exact (case matters).
const ClassInfo* FindRecordClass(std::string_view name);

}  // namespace kv::db
