#pragma once
#include <optional>
#include <string>

namespace plat {

// The folder holding the running program (links resolved), without a trailing '/'; nothing
// when the system does not say.
std::optional<std::string> GetExecutableFolder();

} // namespace plat
