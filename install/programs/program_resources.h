#pragma once
// The resources embedded into kvcd-install when it is built: "MAIN" of type "CAB" (the payload
// cabinet), "UNINSTALL" of type "KVZB" (the packed uninstaller) and the desktop's files, of type
// "DESKTOP" named by their path below share/ (see desktop_files.h).

#include "common/resources.h"

namespace kv::install {

const common::ResourceModule& ProgramResources();

}  // namespace kv::install
