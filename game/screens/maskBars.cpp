/*
 * Adds plain black windows around the scene, on the sides where the graphics object reports extra
 * space. Height and width are tested separately, so a group can get two bars, four or none.
 */
#include "game/screens/maskBars.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"

namespace {
constexpr int kBarLayer = 10000;

// Here x and y are the top left corner, unlike the centred helpers of the menu pages.
cWindow* AddBar(cGUIManager& gui, int groupId, int id, int x, int y, int w, int h)
{
    cWindow* bar = gui.AddWindow(groupId);
    if (!bar)
        return nullptr;
    bar->Init(kBarLayer, id, &GetNullTexture(), pixelToWorld(x, y), pixelSizeToWorld(w, h));
    bar->SetColourBytes(0, 0, 0);
    return bar;
}
} // namespace

void AddMaskBars(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !cDirect3D9Graphics::Exists())
        return;
    const cDirect3D9Graphics& graphics = cDirect3D9Graphics::Instance();
    if (!graphics.IsWidescreenPatch())
        return;
    if (graphics.GetExtraHeight() > 0) {
        // From y = -32, a height of 33 ends at 1, so the bar overlaps the scene's top edge by one
        // pixel.
        AddBar(*gui, groupId, 663, -160, -32, 1344, 33);
        AddBar(*gui, groupId, 664, -160, 768, 1344, 33);
    }
    if (graphics.GetExtraWidth() > 0) {
        // Ends at x = -128, the scene's left edge; the right bar starts at 1152.
        AddBar(*gui, groupId, 661, -256, -128, 128, 1024);
        if (cWindow* right = AddBar(*gui, groupId, 662, 1152, -128, 128, 1024)) {
            right->SetCornerUV(0, Vec2{1.0f, 1.0f});
            right->SetCornerUV(1, Vec2{1.0f, 0.0f});
            right->SetCornerUV(2, Vec2{0.0f, 1.0f});
            right->SetCornerUV(3, Vec2{0.0f, 0.0f});
        }
    }
}
