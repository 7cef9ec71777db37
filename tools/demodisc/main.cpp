// kvcd-demodisc FOLDER [NAME]: writes the demo disc NAME.cue/NAME.bin (default "demo") into FOLDER,
// its sheet carrying the bundled titles as CD-TEXT.

#include <cstdio>

#include "tools/demodisc/demo_disc.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kvcd-demodisc FOLDER [NAME]\n");
    return 2;
  }
  std::string error;
  const kv::demodisc::DemoTitles titles = kv::demodisc::BundledTitles();
  if (!kv::demodisc::WriteDemoDisc(argv[1], argc == 3 ? argv[2] : "demo", kv::demodisc::DefaultTrackFrames(),
                                   error, &titles)) {
    std::fprintf(stderr, "kvcd-demodisc: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
