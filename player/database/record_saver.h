#pragma once
// How a disc record saves itself on Reset and destruction without knowing the database file:
// the database layer implements this and the owner of a record hands it over.

namespace kv::db {

class CDisqueObject;

class RecordSaver {
 public:
  virtual ~RecordSaver() = default;
  // Saves the disc (SaveToDatabase); true when written. Called on the thread that owns the disc.
  virtual bool SaveToDatabase(CDisqueObject& disc) = 0;
};

}  // namespace kv::db
