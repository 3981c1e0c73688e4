/*
 * Fades a bar and a line of text in and out as one GUI group and lets at most one more text wait
 * behind the one on show. Show either fills the hidden group and posts a delayed fade event, or
 * stores the text in m_pending and asks for an early fade. Hide starts the fade-outs, and OnHidden
 * then hides the group and posts a waiting text again as EVT_SHOW_TEXT. m_state tells these steps
 * whether a text is waiting.
 */
#include "game/hud/cHudTextWindow.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudEventIds.h"

#include <cwctype>

namespace {

iGUIComponent* Part(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(cHudTextWindow::kGroup) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

// Ignores letter case. The last comparison settles length: "wind" against "window" leaves the loop
// at the first string's terminator, and 0 against 'o' gives false.
bool SameText(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b)))
            return false;
    return *a == *b;
}

// A component without a transform takes the final alpha at once. A null component is skipped, so
// callers can pass the result of Part unchecked.
void FadeTo(iGUIComponent* c, float from, float to, int endEvent)
{
    if (!c)
        return;
    if (cGUITransform* t = c->GetTransform())
        t->Fade(from, to, cHudTextWindow::kFadeTime, endEvent, 0, 0.0f, false);
    else
        c->SetAlpha(to);
}

} // namespace

cHudTextWindow::cHudTextWindow(const int& dialogueStep)
    : m_dialogueStep(dialogueStep)
{
}

void cHudTextWindow::Build(cHudTextureSource& textures)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    if (!group)
        group = gui ? gui->AddGroup(kGroup) : nullptr;
    // Component 0 marks a group that was filled before, so a second Build adds no duplicates.
    if (!group || group->HasComponent(0))
        return;
    if (cWindow* bar = gui->AddWindow(kGroup)) {
        cTexture* texture = textures.Get(L"data/UI/topbar.png");
        bar->Init(0, 0, texture, pixelToWorld(-128, -128), pixelSizeToWorld(1280, 256));
        bar->SetAlpha(0.0f);
    }
    if (cText* text = gui->AddText(kGroup)) {
        text->Init(0, 1, FindFontById(101013), 21, {0.0f, 0.0f}, pixelSizeToWorld(950, 64), L"err 1");
        text->SetCentre(pixelToWorld(512, 38));
        text->SetColourBytes(198, 184, 155);
        text->SetShadow(0.75f, pixelSizeToWorld(1, 1), 0xFF000000u, {1.0f, 1.0f});
        text->SetAlpha(0.0f);
    }
}

void cHudTextWindow::Show(const wchar_t* text)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!text || !gui)
        return;
    cEventQueue& queue = cEventQueue::Instance();
    if (!gui->IsGroupShown(kGroup)) {
        m_state = kShowing;
        gui->ShowGroup(kGroup, true, true);
        FadeTo(Part(0), 0.0f, 1.0f, 0);
        iGUIComponent* line = Part(1);
        FadeTo(line, 0.0f, 1.0f, 0);
        if (cText* t = line ? line->AsText() : nullptr)
            t->SetText(text);
        // The delay counts from the start of the fade-in, so the text stands at full strength for
        // 5.0 - 0.25 = 4.75 seconds.
        queue.Post(EVT_TEXT_WINDOW_FADE, nullptr, 0, kShowTime);
        DismissTextOrDialogueLine(0);
        return;
    }
    iGUIComponent* line = Part(1);
    cText* shown = line ? line->AsText() : nullptr;
    const wchar_t* current = shown ? shown->GetText() : nullptr;
    // A repeat of the text on show neither extends its time nor touches a text already waiting.
    if (current && *current && SameText(current, text))
        return;
    // The source may be the pending text itself.
    if (text != m_pending.c_str())
        m_pending.assign(text);
    // In this state the fade has already been asked for, so a newer text only overwrites
    // m_pending.
    if (m_state == kHidingWithTextWaiting)
        return;
    FadeOutNow();
    m_state = kHidingWithTextWaiting;
}

void cHudTextWindow::FadeOutNow()
{
    cEventQueue& queue = cEventQueue::Instance();
    // Without this the delayed fade posted by Show could still arrive later and cut the next text
    // short.
    queue.CancelPending(EVT_TEXT_WINDOW_FADE);
    queue.Post(EVT_TEXT_WINDOW_FADE, nullptr, 0);
}

void cHudTextWindow::Hide()
{
    // kHidingWithTextWaiting must survive here, since OnHidden decides by it whether to post the
    // pending text.
    if (m_state == kShowing)
        m_state = kHiding;
    // Both fades start from the present alpha, so hiding in the middle of a fade-in makes no jump.
    // Only the bar's fade carries the end event, which gives one kHiddenEvent for the pair.
    if (iGUIComponent* bar = Part(0))
        FadeTo(bar, bar->GetAlpha(), 0.0f, kHiddenEvent);
    if (iGUIComponent* line = Part(1))
        FadeTo(line, line->GetAlpha(), 0.0f, 0);
}

void cHudTextWindow::OnHidden()
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kGroup);
    // The group is hidden first, so that Show takes its fade-in branch for this text. The event
    // carries m_pending's own buffer, which is why Show compares addresses before assigning.
    if (m_state == kHidingWithTextWaiting)
        cEventQueue::Instance().Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(m_pending.c_str()), -1);
}

void cHudTextWindow::DismissTextOrDialogueLine(int mode)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (mode == 1) {
        if (gui->IsGroupShown(kGroup))
            FadeOutNow();
        return;
    }
    if (!gui->IsGroupShown(kDialogueFrame))
        return;
    cGUIMenu* frame = gui->FindGroup(kDialogueFrame);
    if (frame && frame->HasComponent(100) && frame->GetComponent(100)->IsVisible()) {
        FadeOutNow();
        return;
    }
    // Only the first visible box gets the click event, with its own tag as the parameter.
    for (int id : {0, 10, 20, 30, 40}) {
        if (!frame || !frame->HasComponent(id))
            continue;
        iGUIComponent* box = frame->GetComponent(id);
        if (box->IsVisible()) {
            cEventQueue::Instance().Post(EVT_DIALOG_LINE_CLICK, box, box->GetEventTag());
            return;
        }
    }
    if (m_dialogueStep == -1) {
        ReportErrorLineAndEvents("cUICartridge", 1764);
        return;
    }
    cNPCDialogs::Instance().Finish(m_dialogueStep);
}
