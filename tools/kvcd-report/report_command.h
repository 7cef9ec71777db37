#pragma once
// kvcd report ...: the discs a search finds, printed in one of the six layouts to a PDF file.

#include <string>
#include <vector>

namespace kv::kvcd {

// `args` are the words after "report"; argc/argv start the Qt application.
int RunReport(int& argc, char** argv, const std::vector<std::string>& args);

}  // namespace kv::kvcd
