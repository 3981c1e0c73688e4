/*
 * Builds the group that asks whether to skip: a black dimming window, a background picture, two
 * answer buttons, the question text and a framed window around them. Build finds or creates the
 * group, fills it through the GUI manager, saves the state of its parts and adds the frame last.
 * The answers go out as click events, kYes or kNo.
 */
#include "game/hud/cSkipConfirmBuilder.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cHudTextureSource.h"
#include "game/uikit/FramedWindow.h"

namespace {

cButton* AnswerButton(cGUIManager& gui, cHudTextureSource& textures, int id, const wchar_t* name, int x, int y,
                      int clickEvent)
{
    cButton* b = gui.AddButton(cSkipConfirmBuilder::kGroup);
    if (!b)
        return nullptr;
    // The name gives three pictures: L"yes" loads data/MainMenu/yes0.png, yes1.png and yes2.png,
    // and the first one sets the button's size.
    const std::wstring base = std::wstring(L"data/MainMenu/") + name;
    cTexture* normal = textures.Get((base + L"0.png").c_str());
    b->Init(1, id, normal, textures.Get((base + L"1.png").c_str()), textures.Get((base + L"2.png").c_str()),
            {0.0f, 0.0f}, textureWorldSize(normal));
    b->SetCentre(pixelToWorld(x, y));
    b->SetClickEvent(clickEvent);
    b->SetPixelHitTest(true, 0.0f);
    return b;
}

} // namespace

void cSkipConfirmBuilder::Build(cHudTextureSource& textures)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    if (!group)
        group = gui ? gui->AddGroup(kGroup) : nullptr;
    // Component 100 is the background added below, so its presence marks a group that is already
    // filled. A null manager also ends here, because group is then null, which lets the lines
    // below use gui unchecked.
    if (!group || group->HasComponent(100))
        return;
    if (cWindow* dim = gui->AddWindow(kGroup)) {
        dim->Init(0, 99, &GetNullTexture(), sceneOriginWorld(), pixelSizeToWorld(1280, 768));
        dim->SetColour(0.0f, 0.0f, 0.0f);
        dim->AddAlphaMultiplier(0.8f, 0);
    }
    if (cWindow* back = gui->AddWindow(kGroup)) {
        cTexture* texture = textures.Get(L"data/UI/uigenericmenubg.png");
        back->Init(1, 100, texture, {0.0f, 0.0f}, textureWorldSize(texture));
        back->SetCentre(pixelToWorld(512, 384));
    }
    AnswerButton(*gui, textures, 0, L"yes", 416, 436, kYes);
    AnswerButton(*gui, textures, 1, L"no", 611, 436, kNo);
    if (cText* text = gui->AddText(kGroup)) {
        text->Init(1, 2, FindFontById(101007), 21, {0.0f, 0.0f}, {0.45f, 0.25f}, FindStringInAllTables(L"skipconfirm"));
        text->SetCentre(pixelToWorld(517, 353));
        text->SetColourBytes(218, 201, 156);
        text->SetShadow(0.75f, pixelSizeToWorld(1, 1), 0xFF000000u, {1.0f, 1.0f});
    }
    group->SaveStateAll();

    // Start id 512 keeps the frame's ids clear of the 0, 1, 2, 99 and 100 used above, and closing
    // the frame sends the same event as the no button.
    PopupWindowDesc frame;
    frame.w = 468;
    frame.h = 238;
    frame.group = kGroup;
    frame.start_id = 512;
    frame.centreX = 512;
    frame.centreY = 384;
    frame.closeButton = 1;
    frame.on_close = kNo;
    frame.decorTopLeft = 1;
    // Built here rather than posted: the menu that answers popup requests is not active yet
    // while the HUD is built.
    BuildFramedWindow(&frame);
}
