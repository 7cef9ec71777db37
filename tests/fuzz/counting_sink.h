#pragma once
// A sink for fuzz targets: counts what it is given and keeps nothing.
#include <cstddef>
#include <cstdint>

#include "common/byte_sink.h"

namespace kv::fuzz {

class CountingSink : public common::ByteSink {
 public:
  bool Write(const void*, std::size_t size) override {
    written += size;
    return true;
  }
  bool Flush() override { return true; }
  std::uint64_t written = 0;
};

}  // namespace kv::fuzz
