#pragma once
// The resources embedded into kvcd-install when it is built: "MAIN" of type "CAB" (the payload
// cabinet) and "UNINSTALL" of type "KVZB" (the packed uninstaller).

#include "common/resources.h"

namespace kv::install {

const common::ResourceModule& ProgramResources();

}  // namespace kv::install
