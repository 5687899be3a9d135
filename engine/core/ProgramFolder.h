#pragma once
// Where the running program lies, so that it finds its modules and assets beside itself (the
// build tree) or in the installed layout around it, and never through a path of the machine it
// was built on.
#include <filesystem>

namespace engine {

// The folder of the running program's file, as SDL finds it on each platform; empty when the
// platform cannot tell.
std::filesystem::path programFolder();

}  // namespace engine
