// kvcd: the command-line tool over the player's core (see kvcd.cpp).

#include "tools/kvcd/commands.h"

int main(int argc, char** argv) { return kv::kvcd::RunKvcd(argc, argv); }
