#pragma once
#include <functional>
#include <string_view>

// Where debug texts go (script prints, script load errors). Not the log.
namespace plat {

void DebugOutput(std::string_view text);
// fn == nullptr restores the default sink (standard error).
void SetDebugOutputSink(std::function<void(std::string_view)> fn);

} // namespace plat
