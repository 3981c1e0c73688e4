/*
 * Holds one replaceable callback and runs it on each request for the current progress, so no
 * progress pointer is cached here.
 */
#include "game/state/iEvalProgress.h"

namespace {

std::function<iEvalProgress*()>& Source()
{
    // Being local to the function, it is constructed on first use, even if that comes during
    // static initialisation.
    static std::function<iEvalProgress*()> source;
    return source;
}

} // namespace

iEvalProgress* iEvalProgress::Current()
{
    auto& source = Source();
    return source ? source() : nullptr;
}

void iEvalProgress::SetCurrentSource(std::function<iEvalProgress*()> source)
{
    Source() = std::move(source);
}
