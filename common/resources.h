#pragma once
// Data embedded into a program at build time, looked up by name and type like the resources of a
// Windows module. Names and types compare without regard to ASCII case. A module only points at
// bytes that live as long as the program (or the test that built it); it is read-only and may be
// shared between threads.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::common {

struct ResourceItem {
  std::string name;
  std::string type;
  std::span<const std::uint8_t> bytes;
};

class ResourceModule {
 public:
  ResourceModule() = default;
  explicit ResourceModule(std::vector<ResourceItem> items) : items_(std::move(items)) {}
  void Add(ResourceItem item) { items_.push_back(std::move(item)); }
  // The bytes of the item, or nullopt when the module has none of that name and type.
  std::optional<std::span<const std::uint8_t>> Find(std::string_view name, std::string_view type) const;
  // Every item of `type`, in the order they were added.
  std::vector<const ResourceItem*> OfType(std::string_view type) const;

 private:
  std::vector<ResourceItem> items_;
};

}  // namespace kv::common
