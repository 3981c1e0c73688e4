/*
 * Passes each text unchanged, with no line end added, to the sink if one is set, otherwise to
 * standard error.
 */
#include "platform/os/DebugOutput.h"

#include <cstdio>

namespace plat {
namespace {

std::function<void(std::string_view)>& Sink()
{
    static std::function<void(std::string_view)> sink;
    return sink;
}

} // namespace

void DebugOutput(std::string_view text)
{
    if (Sink()) {
        Sink()(text);
        return;
    }
    // Written by length, since a string_view need not end in a zero.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void SetDebugOutputSink(std::function<void(std::string_view)> fn)
{
    Sink() = std::move(fn);
}

} // namespace plat
