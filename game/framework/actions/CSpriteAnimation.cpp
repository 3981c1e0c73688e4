/*
 * Plays the frame animation of a target window. Load narrows the target to an animated window, and
 * Play starts it and, unless it loops, schedules the private end event. A looping run gets no such
 * event and lasts until Cancel.
 */
#include "game/framework/actions/CSpriteAnimation.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CSpriteAnimation::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element, true, -1.0f);
    m_loop = AttrBool(element, "loop", false);
    m_animation = m_target ? m_target->AsAnimatedWindowUV2() : nullptr;
    // A plain window (a placeholder the scene put in, a lookup's stand-in) has no frames.
    if (m_target && !m_animation)
        ReportErrorLine("CSpriteAnimation", __LINE__);
}

void CSpriteAnimation::Play()
{
    if (!m_animation)
        return;
    BeginRun(m_event);
    if (m_loop)
        m_animation->SetLoop(true);
    m_animation->Play();
    m_animation->SetPaused(false);
    // A positive m_time overrides the clip's length; with 0 or less the end event comes after
    // GetDuration.
    if (!m_loop)
        PostPrivate(m_event, m_time > 0.0f ? m_time : m_animation->GetDuration());
}

void CSpriteAnimation::Cancel()
{
    if (m_animation)
        m_animation->Stop();
    CancelPrivate(m_event);
    Finish();
}

} // namespace Actions
