// kvcd kvzb pack IN OUT | unpack IN OUT
#include <filesystem>

#include "common/kvzb.h"
#include "platform/files.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {

int RunKvzbCommand(const Invocation& inv) {
  if (inv.args.size() != 3 || (inv.args[0] != "pack" && inv.args[0] != "unpack"))
    return BadArguments("usage: kvcd kvzb pack|unpack IN OUT");
  const std::string& in = inv.args[1];
  const std::string& out = inv.args[2];
  auto input = common::LoadFileToBuffer(in);
  if (!input) {
    // An empty file is a valid thing to pack.
    std::error_code ec;
    if (inv.args[0] == "pack" && std::filesystem::is_regular_file(in, ec) && std::filesystem::file_size(in, ec) == 0)
      input = common::Bytes();
    else
      return Failed("cannot read " + in);
  }
  if (inv.args[0] == "pack") {
    if (!common::CompressToKvzbFile(*input, out)) return Failed("cannot write " + out);
    return kExitOk;
  }
  auto data = common::UncompressKvzbBuffer(*input);
  if (!data) return Failed(in + " is not a valid KVZB container");
  if (!platform::WriteFileAtomically(out, std::string_view(reinterpret_cast<const char*>(data->data()), data->size())))
    return Failed("cannot write " + out);
  return kExitOk;
}

}  // namespace kv::kvcd
