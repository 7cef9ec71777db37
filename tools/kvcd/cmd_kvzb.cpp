// kvcd kvzb pack IN OUT | unpack IN OUT: streamed both ways, so any size fits in a few hundred KiB.
#include "common/kvzb.h"
#include "tools/kvcd/commands.h"

namespace kv::kvcd {

int RunKvzbCommand(const Invocation& inv) {
  if (inv.args.size() != 3 || (inv.args[0] != "pack" && inv.args[0] != "unpack"))
    return BadArguments("usage: kvcd kvzb pack|unpack IN OUT");
  const std::string& in = inv.args[1];
  const std::string& out = inv.args[2];
  const bool pack = inv.args[0] == "pack";
  const common::KvzbStatus status = pack ? common::PackKvzbFile(in, out) : common::UnpackKvzbFile(in, out);
  switch (status) {
    case common::KvzbStatus::Ok: return kExitOk;
    case common::KvzbStatus::WriteFailed: return Failed("cannot write " + out);
    case common::KvzbStatus::ReadFailed: return Failed("cannot read " + in);
    default: return Failed(in + ": " + common::KvzbStatusText(status));
  }
}

}  // namespace kv::kvcd
