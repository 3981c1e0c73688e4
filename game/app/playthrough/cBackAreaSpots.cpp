/*
 * Finds where a scene component and the HUD's back area would both answer one left press. Find
 * samples the screen on a grid, keeps the points that belong to the back area, then tests each
 * shown scene component against those points alone. It only reads the GUI, and Text turns a result
 * into a log line.
 */
#include "game/app/playthrough/cBackAreaSpots.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/hud/cBackNavigation.h"
#include "game/hud/cBottomBarBuilder.h"
#include "game/hud/cPanelSlide.h"
#include "game/scenekit/sceneIds.h"

namespace {

// Fine enough for the smallest spot a player can aim at.
constexpr int kGridStep = 4;

} // namespace

std::vector<cBackAreaSpots::sSpot> cBackAreaSpots::Find()
{
    std::vector<sSpot> spots;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* bar = gui ? gui->FindGroup(cBottomBarBuilder::kGroup) : nullptr;
    iGUIComponent* hotlink = bar && bar->HasComponent(cBackNavigation::kHotlink)
        ? bar->GetComponent(cBackNavigation::kHotlink) : nullptr;
    // A negative event tag means the back area leads nowhere at present, so there is nothing to
    // overlap with.
    if (!hotlink || hotlink->GetEventTag() < 0)
        return spots;
    // The two lists run in parallel: back[k] is the world position used for hit tests, pixels[k]
    // the logical pixel of the same point.
    std::vector<Vec2> back;
    std::vector<Vec2> pixels;
    // Starting at half a step puts each sample in the middle of its 4 by 4 cell: x runs 2, 6, up
    // to 1022, and y up to 766.
    for (int y = kGridStep / 2; y < 768; y += kGridStep)
        for (int x = kGridStep / 2; x < 1024; x += kGridStep) {
            const Vec2 p = pixelToWorld(x, y);
            if (hotlink->IsMouseOver(p.x, p.y) && !cPanelSlide::PointerOverBar(*bar, p)) {
                back.push_back(p);
                pixels.push_back({static_cast<float>(x), static_cast<float>(y)});
            }
        }
    std::vector<int> shown;
    gui->GetShownGroupIds(shown);
    for (const int id : shown) {
        cGUIMenu* group = IsSceneGroupId(id) ? gui->FindGroup(id) : nullptr;
        for (int i = 0; group && i < group->GetComponentCount(); ++i) {
            iGUIComponent* c = group->GetComponentAt(i);
            if (!c->TakesButton(false))
                continue;
            // Holds indices rather than points, so the chosen one leads back to its pixel. With
            // five hits, entry 5 / 2 = 2 is taken, the third in row order.
            std::vector<size_t> inside;
            for (size_t k = 0; k < back.size(); ++k)
                if (c->IsMouseOver(back[k].x, back[k].y))
                    inside.push_back(k);
            if (inside.empty())
                continue;
            // The middle one of the grid's points lies away from the edges of most shapes.
            const Vec2& at = pixels[inside[inside.size() / 2]];
            spots.push_back({id, c->GetId(), c->GetEventTag(), c->IsEnabled(), static_cast<int>(at.x),
                             static_cast<int>(at.y)});
        }
    }
    return spots;
}

std::string cBackAreaSpots::Text(int scene, const sSpot& spot)
{
    return "scene " + std::to_string(scene) + ": component " + std::to_string(spot.component) + " of group "
        + std::to_string(spot.group) + ", tag " + std::to_string(spot.tag) + ", "
        + (spot.enabled ? "enabled" : "disabled") + ", at (" + std::to_string(spot.x) + ", "
        + std::to_string(spot.y) + ")";
}
