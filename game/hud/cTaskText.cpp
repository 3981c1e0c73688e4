/*
 * Drives the task text and a twin text that shows the outgoing words during a cross-fade. Init
 * records both built sizes as home sizes, Apply rewrites them as it resizes the texts, and Pulse
 * returns to them before it animates. The twin is optional: without it only the main text changes.
 */
#include "game/hud/cTaskText.h"

#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "game/hud/hudComponents.h"
#include "game/state/TaskPopupParams.h"

namespace {

cText* Text(int id)
{
    iGUIComponent* c = HudComponent(cTaskText::kGroup, id);
    return c ? c->AsText() : nullptr;
}

// A negative id asks for the default font.
cFont* FontOrDefault(int id)
{
    return FindFontById(id < 0 ? TaskPopupParams::kDefaultFont : id);
}

// Fades from..to with no end event and takes the first step at once.
void FadeNow(iGUIComponent& c, float from, float to, float duration, int endEvent = -1)
{
    cGUITransform* t = c.GetTransform();
    t->Fade(from, to, duration, endEvent, 0, 0.0f, false);
    t->StepFade();
}

void HomeAndPulse(cText* text, const Vec2& home)
{
    if (!text)
        return;
    // The size goes home first, so a pulse that interrupts another does not start from a shrunken
    // text.
    text->SetStretch(true);
    text->SetSizeKeepCentre(home);
    text->GetTransform()->Scale({1.0f, 1.0f}, {0.7f, 0.7f}, 0.45f, -1, 106, 0.0f);
}

} // namespace

void cTaskText::Init()
{
    if (cText* t = Text(kText))
        m_homeSize = *t->GetSize();
    if (cText* s = Text(kOldText))
        m_oldHomeSize = *s->GetSize();
}

void cTaskText::Apply(const TaskPopupParams& r)
{
    cText* t = Text(kText);
    if (!t)
        return;
    cText* s = Text(kOldText);
    t->SetFont(FontOrDefault(r.textFont));
    t->SetSize(r.textSize);
    t->SetPosition(r.textPosition);
    m_homeSize = *t->GetSize();

    if (r.crossFade && s) {
        s->SetVisible(true);
        // The old words are copied to the twin here, before the new text replaces them below.
        const wchar_t* words = t->GetText();
        s->SetText(words);
        FadeNow(*s, 1.0f, 0.0f, r.fadeDuration);
        s->SetSize(r.oldTextSize);
        s->SetPosition(r.oldTextPosition);
        FadeNow(*t, 0.0f, r.alpha, r.fadeDuration);
        m_oldHomeSize = *s->GetSize();
        s->SetFont(FontOrDefault(r.oldTextFont));
    } else if (s) {
        s->SetVisible(false);
    }

    if (!r.keepText)
        t->SetText(r.text.c_str());

    if (r.show) {
        t->SetVisible(true);
        if (r.fadeDuration > 0.0f)
            FadeNow(*t, 0.0f, r.alpha, r.fadeDuration);
        else
            t->SetAlpha(r.alpha);
        return;
    }
    // The fade leaves the visible flag alone and reports its end with kFadedOutEvent; the instant
    // path hides the text and sends no event.
    if (r.fadeDuration > 0.0f)
        FadeNow(*t, t->GetAlpha(), 0.0f, r.fadeDuration, kFadedOutEvent);
    else
        t->SetVisible(false);
}

void cTaskText::Pulse()
{
    HomeAndPulse(Text(kText), m_homeSize);
    HomeAndPulse(Text(kOldText), m_oldHomeSize);
}
