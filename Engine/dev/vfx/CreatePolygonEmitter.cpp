/*
 * Converts the polygon to world units, measures its bounding box and sets up an emitter over that
 * box. The points are gathered before the emitter is made, because Init needs the box; the polygon
 * itself is added after Init.
 */
#include "Engine/dev/vfx/CreatePolygonEmitter.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/vfx/cEmitter.h"

#include <algorithm>
#include <vector>

cEmitter* CreatePolygonEmitter(int groupId, int layer, int id, const Vec2* pixelPoints, int count, cTexture* texture,
                               const Vec2& lifetimeRange, const Vec2& startSizeRange, const Vec2& endSizeRange,
                               const Vec2& velocityMin, const Vec2& velocityMax, const Vec2& fadeFractions,
                               float burstInterval, int rate, int burstCount, int extraDraws, const Vec2& redRange,
                               const Vec2& greenRange, const Vec2& blueRange, int maxParticles)
{
    // A null array counts as no points, so the loop never reads through it.
    if (!pixelPoints)
        count = 0;
    std::vector<Vec2> world;
    world.reserve(static_cast<size_t>(std::max(count, 0)));
    // The box starts inverted beyond any world point of the screen, so the points make it.
    Vec2 low{100.0f, 100.0f};
    Vec2 high{-100.0f, -100.0f};
    for (int i = 0; i < count; ++i) {
        const Vec2 p = pixelToWorldF(pixelPoints[i].x, pixelPoints[i].y);
        world.push_back(p);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* emitter = gui ? gui->AddNewComponent<cEmitter>(groupId) : nullptr;
    if (!emitter)
        return nullptr;
    // World x from -0.5 to 0.3 gives a width of 0.8 and a centre of -0.1.
    emitter->Init(layer, id, high - low, (low + high) * 0.5f, texture, lifetimeRange, startSizeRange, endSizeRange,
                  velocityMin, velocityMax, fadeFractions, burstInterval, rate, burstCount, extraDraws, redRange,
                  greenRange, blueRange, maxParticles);
    // The first point added switches the emitter to polygon births, which are tested in these same
    // world units.
    for (const Vec2& p : world)
        emitter->AddSpawnPolygonPoint(p);
    return emitter;
}
