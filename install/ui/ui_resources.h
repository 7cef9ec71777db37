#pragma once
// The installer window's resources, embedded when it is built: the pictures "BACK" and "GADGETS"
// (type "KVZB"), the bitmaps 107, "CORVANEU", 110, 111, "ERRCOPYU" and "FREESPACEU" (type
// "BITMAP", PNG) and the texts "INFOS" and "LICENSE" (type "RTF", rich text as HTML).

#include "common/resources.h"

namespace kv::install::ui {

// Adds them to `module` (which may already hold the payload).
void AddInstallerUiResources(common::ResourceModule& module);

}  // namespace kv::install::ui
