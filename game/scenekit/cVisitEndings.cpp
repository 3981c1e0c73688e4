/*
 * Keeps one list of callbacks per moment; Run leaves the list intact, so it serves every visit.
 */
#include "game/scenekit/cVisitEndings.h"

#include <utility>

void cVisitEndings::Add(eVisitEnd when, std::function<void()> ending)
{
    if (ending)
        m_endings[static_cast<int>(when)].push_back(std::move(ending));
}

void cVisitEndings::Run(eVisitEnd when) const
{
    for (const auto& ending : m_endings[static_cast<int>(when)])
        ending();
}
