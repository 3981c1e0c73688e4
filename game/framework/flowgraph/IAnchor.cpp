#include "game/framework/flowgraph/IAnchor.h"

#include "Engine/dev/core/cLogger.h"
#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/flowgraph/INode.h"

#include <algorithm>

namespace {

int& FireDepth()
{
    static int depth = 0;
    return depth;
}

void Erase(std::vector<IAnchor*>& list, IAnchor* anchor)
{
    list.erase(std::remove(list.begin(), list.end(), anchor), list.end());
}

} // namespace

void IAnchor::Fire()
{
    const ActivationBudget::cTrigger trigger;
    int& depth = FireDepth();
    if (depth >= kMaxDepth) {
        // A loop of links with nothing that waits: stop rather than run out of stack.
        if (ActivationBudget::TakeDepthReport())
            ReportErrorLine("IAnchor", __LINE__);
        return;
    }
    ++depth;
    // By index: the list does not change during a signal (deletion is deferred), but stay safe.
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        INode* target = m_links[i]->GetOwner();
        if (!target)
            continue;
        if (!ActivationBudget::Take())
            break;
        target->Activate();
    }
    --depth;
}

void IAnchor::DisposeLinked()
{
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (INode* target = m_links[i]->GetOwner())
            target->Dispose();
    }
}

bool IAnchor::Connect(IAnchor* input)
{
    if (!input)
        return false;
    // Looked up in the shorter list: a port may lead to many others, or many to it.
    const std::vector<IAnchor*>& shorter = m_links.size() <= input->m_backLinks.size() ? m_links : input->m_backLinks;
    const IAnchor* other = &shorter == &m_links ? input : this;
    if (std::find(shorter.begin(), shorter.end(), other) != shorter.end())
        return false;
    m_links.push_back(input);
    input->m_backLinks.push_back(this);
    return true;
}

void IAnchor::UnlinkAll()
{
    for (IAnchor* target : m_links) {
        if (target != this)
            Erase(target->m_backLinks, this);
    }
    for (IAnchor* source : m_backLinks) {
        if (source != this)
            Erase(source->m_links, this);
    }
    m_links.clear();
    m_backLinks.clear();
}
