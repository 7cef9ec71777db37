/*
 * Gives each of the five record classes its archive name, schema number and factory, and looks a
 * class up by the name read from an archive. Every base here is nullptr, so DerivesFrom and
 * IsKindOf match a record class only to itself. FindRecordClass compares names exactly, so any
 * other spelling or case yields nullptr.
 */
#include "player/database/serial_object.h"

#include "player/database/artiste_object.h"
#include "player/database/disque_object.h"
#include "player/database/index_object.h"
#include "player/database/site_object.h"
#include "player/database/track_object.h"

namespace kv::db {

namespace {
// One factory per class; it lets a ClassInfo build a default T behind a CObject pointer.
template <typename T>
std::unique_ptr<CObject> Create() {
  return std::make_unique<T>();
}
}  // namespace

// Schema numbers are written beside the name and must match on reading, so changing one makes
// archives stored with the old number fail that check.
const ClassInfo CDisqueObject::kClass{"CDisqueObject", 1, &Create<CDisqueObject>, nullptr};
const ClassInfo CTrackObject::kClass{"CTrackObject", 2, &Create<CTrackObject>, nullptr};
const ClassInfo CIndexObject::kClass{"CIndexObject", 3, &Create<CIndexObject>, nullptr};
const ClassInfo CSiteObject::kClass{"CSiteObject", 4, &Create<CSiteObject>, nullptr};
const ClassInfo CArtisteObject::kClass{"CArtisteObject", 5, &Create<CArtisteObject>, nullptr};

bool DerivesFrom(const ClassInfo& cls, const ClassInfo& expected) {
  // Compares descriptor addresses, not names, starting with cls itself and ending at the first
  // nullptr base.
  for (const ClassInfo* c = &cls; c; c = c->base)
    if (c == &expected) return true;
  return false;
}

bool CObject::IsKindOf(const ClassInfo& expected) const { return DerivesFrom(GetClassInfo(), expected); }

const ClassInfo* FindRecordClass(std::string_view name) {
  // Built once, on the first call; the search is a linear pass over these five entries.
  static const ClassInfo* const kRecords[] = {&CDisqueObject::kClass, &CTrackObject::kClass, &CIndexObject::kClass,
                                              &CSiteObject::kClass, &CArtisteObject::kClass};
  for (const ClassInfo* c : kRecords)
    if (name == c->name) return c;
  return nullptr;
}

}  // namespace kv::db
