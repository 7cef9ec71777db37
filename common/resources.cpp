/*
 * Looks up embedded items by a linear scan of items_ in insertion order, comparing name and type
 * without regard to case. Find returns the bytes of the first match; OfType collects pointers into
 * items_, which a later Add may invalidate.
 */
#include "common/resources.h"

#include <strings.h>

namespace kv::common {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because strncasecmp only looks at a.size() bytes: "KVZ" against
  // "KVZB" must fail.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> ResourceModule::Find(std::string_view name,
                                                                   std::string_view type) const {
  for (const ResourceItem& item : items_)
    if (SameIgnoringCase(item.name, name) && SameIgnoringCase(item.type, type)) return item.bytes;
  return std::nullopt;
}

std::vector<const ResourceItem*> ResourceModule::OfType(std::string_view type) const {
  std::vector<const ResourceItem*> items;
  for (const ResourceItem& item : items_)
    if (SameIgnoringCase(item.type, type)) items.push_back(&item);
  return items;
}

}  // namespace kv::common
