#include "game/hud/cHudLayoutReset.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/cHOList.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudComponents.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <initializer_list>

namespace {

iGUIComponent* Bar(int id)
{
    return HudComponent(cHudLayoutReset::kBarGroup, id);
}

void Alpha(int id, float alpha)
{
    if (iGUIComponent* c = Bar(id))
        c->SetAlpha(alpha);
}

void Restore(int id)
{
    if (iGUIComponent* c = Bar(id))
        c->RestoreState();
}

} // namespace

void cHudLayoutReset::MapButton(bool available)
{
    iGUIComponent* c = Bar(1030);
    cButton* button = c ? c->AsButton() : nullptr;
    if (!button)
        return;
    if (available) {
        button->SetTextures(m_textures.Get(L"data/UI/map0.png"), m_textures.Get(L"data/UI/map1.png"),
                            m_textures.Get(L"data/UI/map2.png"));
        return;
    }
    cTexture* closed = m_textures.Get(L"data/UI/map3.png");
    button->SetTextures(closed, closed, closed);
}

void cHudLayoutReset::Run()
{
    cEventQueue::Instance().CancelPending(EVT_DIALOG_SKIP_UNLOCK);
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();

    const bool map = profile && profile->isMapAvailable == 1;
    Alpha(506, map ? 1.0f : 0.0f);
    Alpha(507, map ? 1.0f : 0.0f);
    if (iGUIComponent* book = Bar(507))
        book->SetEnabled(map);
    MapButton(map);

    iGUIComponent* speaker = HudComponent(kDialogueFrame, 9999);
    if (speaker)
        speaker->RemoveAlphaMultiplier(kAdvisorKey);
    const bool advisor = profile && profile->isFeyInInventory == 1;
    Alpha(10000, advisor ? 1.0f : 0.0f);
    Alpha(9999, advisor ? 1.0f : 0.0f);
    Alpha(9998, advisor ? 0.0f : 1.0f);
    if (!advisor && speaker)
        speaker->AddAlphaMultiplier(0.0f, kAdvisorKey);

    for (int id : {2000, 2001})
        Restore(id);
    for (int id : {1998, 1999})
        if (iGUIComponent* c = Bar(id))
            if (cEmitter* e = c->AsEmitter())
                e->ClearParticles();

    for (int id : {1019, 1020})
        if (iGUIComponent* c = Bar(id)) {
            c->SetEnabled(false);
            c->SetVisible(false);
        }
    Alpha(15000, 1.0f);
    Restore(26);
    if (iGUIComponent* hint = Bar(30)) {
        hint->SetEnabled(false);
        hint->RestoreState();
    }
    for (int id : {1021, 1027, 100, 200})
        Restore(id);
    m_list.HideAll();
}
