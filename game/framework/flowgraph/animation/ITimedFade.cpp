/*
 * Reads the fade's duration once, at load, so activation needs no "time" input.
 */
#include "game/framework/flowgraph/animation/ITimedFade.h"

#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace Main::Animation {

void ITimedFade::LoadAttributes(const tinyxml2::XMLElement& element)
{
    m_time = 0.0f;
    // Reset again on failure, whatever the scan left in m_time.
    if (const char* text = element.Attribute("time"); !text || !ScanFloat(text, m_time))
        m_time = 0.0f;
}

} // namespace Main::Animation
