/*
 * Builds a particle emitter from XML properties at load and later only starts and stops it. Load
 * settles the group and the scene, then CreateEmitter gathers the area, colours and texture and
 * hands them to a new emitter in that group. The group owns the emitter, so the node keeps just a
 * reference and looks it up again on each use. Without an emitter, activation and disposal still
 * run their node part.
 */
#include "game/framework/flowgraph/animation/ParticleEmitter.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/framework/dataFilePaths.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"
#include "platform/os/DataPath.h"

#include <tinyxml2.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Main::Animation {

namespace {

constexpr const char* kSource = "ParticleEmitter";

// A missing attribute counts as 0 before clamping. With the range 0 to 100000, 250000 becomes
// 100000 and -5 becomes 0. low must not exceed high.
int IntAttr(const tinyxml2::XMLElement& element, const char* name, int low, int high)
{
    return std::clamp(ParseIntAttribute(element.Attribute(name), 0), low, high);
}

float FloatAttr(const tinyxml2::XMLElement& element, const char* name)
{
    return ParseFloatAttribute(element.Attribute(name), 0.0f);
}

// Serves both for ranges, such as "minTime" and "maxTime", and for vectors, such as "minVelocityX"
// and "minVelocityY"; a missing half is 0.
Vec2 FloatPair(const tinyxml2::XMLElement& element, const char* first, const char* second)
{
    return {FloatAttr(element, first), FloatAttr(element, second)};
}

// The emission box: the region's points when it has two or more, else the box of "x", "y",
// "w", "h" around scene pixel (x, y). Corners as (low, high) per axis.
void ReadArea(const tinyxml2::XMLElement& props, const std::vector<Vec2>& points, Vec2& low, Vec2& high)
{
    if (points.size() >= 2) {
        // Starts inside out so that the points pull the box into shape: (1, 2) and (3, -1) give
        // low (1, -1) and high (3, 2). This relies on world coordinates staying within -100 to
        // 100.
        low = {100.0f, 100.0f};
        high = {-100.0f, -100.0f};
        for (const Vec2& p : points) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        return;
    }
    const int x = ParseIntAttribute(props.Attribute("x"), 0);
    const int y = ParseIntAttribute(props.Attribute("y"), 0);
    // Halves are cut to whole pixels: a "w" of 5 gives 2, so the box is 4 pixels wide.
    const int halfW = TruncToInt(FloatAttr(props, "w") / 2.0f);
    const int halfH = TruncToInt(FloatAttr(props, "h") / 2.0f);
    // Negated as long long, since the lowest int has no positive counterpart. With x 100 and "w"
    // 50 the corners lie at 75 and 125.
    const Vec2 a = ToScenePoint(ClampedSum(x, -static_cast<long long>(halfW)),
                                ClampedSum(y, -static_cast<long long>(halfH)));
    const Vec2 b = ToScenePoint(ClampedSum(x, halfW), ClampedSum(y, halfH));
    // World y grows upward: the lower scene pixel is the upper world point.
    low = {std::min(a.x, b.x), std::min(a.y, b.y)};
    high = {std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The scene folder's picture, else the shared UI folder's, loaded into the scene's textures.
cTexture* LoadTexture(const tinyxml2::XMLElement& props, iScene& scene)
{
    // A missing name or a refused path yields the null texture rather than a null pointer, so the
    // emitter can still be made.
    const char* name = props.Attribute("texture");
    if (!name || !*name) {
        ReportErrorLine(kSource, __LINE__);
        return &GetNullTexture();
    }
    std::wstring path = Utf8ToWideString(scene.JoinPath(name));
    if (!plat::IsInsideGameFolder(path) || !fileExists(path))
        path = Utf8ToWideString(std::string("data/ui/") + name);
    // Checks whichever path was chosen; the fallback is built from the same file-supplied name and
    // has not been checked yet.
    if (!AcceptDataPath(path, kSource, __LINE__))
        return &GetNullTexture();
    scene.GetTextures().Load(path.c_str(), plat::PixelFormat::A8R8G8B8);
    return FindTexture(path.c_str());
}

// The defaults are full white. Alpha is read too, but CreateEmitter passes on only red, green and
// blue.
sColorRGBA Colour(const tinyxml2::XMLElement& props, const char* child)
{
    return ReadColorAttributes(props.FirstChildElement(child), 1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace

void ParticleEmitter::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    // The links are not made yet while the group loads: these find no value and the emitter
    // goes into the current scene's group with id 0.
    std::optional<int> groupId = InputInt(*this, "sceneGuid");
    m_componentId = InputInt(*this, "guid", 0);
    iScene* current = GetCurrentScene();
    if (!groupId && current)
        groupId = current->GetSceneGuid();
    // The owner scene supplies the texture folder and textures, while the group id above falls
    // back to the current scene's.
    iScene* scene = GetOwnerScene() ? GetOwnerScene() : current;
    const tinyxml2::XMLElement* props = element ? element->FirstChildElement("Properties") : nullptr;
    if (!groupId || !scene || !props) {
        ReportErrorLine(kSource, __LINE__);
        return;
    }
    m_emitter.Set(CreateEmitter(*props, *scene, *groupId));
}

// Returns null, after a report, when there is no GUI manager or it gives no emitter; the node's
// reference then stays empty.
cEmitter* ParticleEmitter::CreateEmitter(const tinyxml2::XMLElement& props, iScene& scene, int groupId)
{
    std::vector<Vec2> points;
    ReadPointList(props.FirstChildElement("region"), points);
    Vec2 low;
    Vec2 high;
    ReadArea(props, points, low, high);
    const sColorRGBA start = Colour(props, "startColor");
    const sColorRGBA end = Colour(props, "endColor");
    cTexture* texture = LoadTexture(props, scene);

    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* emitter = gui ? gui->AddEmitter(groupId) : nullptr;
    if (!emitter) {
        ReportErrorLine(kSource, __LINE__);
        return nullptr;
    }
    // The box goes in as size and centre: low (1, -1) and high (3, 2) give (2, 3) and (2, 0.5).
    // Colours go in per channel as start and end, scaled from 0..1 to 0..255.
    emitter->Init(0, m_componentId, high - low, (low + high) * 0.5f, texture, FloatPair(props, "minTime", "maxTime"),
                  FloatPair(props, "minStartSize", "maxStartSize"), FloatPair(props, "minEndSize", "maxEndSize"),
                  FloatPair(props, "minVelocityX", "minVelocityY"), FloatPair(props, "maxVelocityX", "maxVelocityY"),
                  FloatPair(props, "fadeInPercent", "fadeOutPercent"), FloatAttr(props, "ignitionTime"),
                  IntAttr(props, "particlesPerSecond", 0, kMaxParticleRate),
                  IntAttr(props, "particlesPerSecondOnIgnition", 0, kMaxParticleRate),
                  IntAttr(props, "cloneParticleCount", 0, kMaxSpriteBuffer), {start.r * 255.0f, end.r * 255.0f},
                  {start.g * 255.0f, end.g * 255.0f}, {start.b * 255.0f, end.b * 255.0f},
                  IntAttr(props, "maxSpriteBufferSize", 0, kMaxSpriteBuffer));
    emitter->SetFilter(kLinearFilter);
    // A region of a single point is still added here, although the box then came from "x", "y",
    // "w" and "h".
    for (const Vec2& p : points)
        emitter->AddSpawnPolygonPoint(p);
    return emitter;
}

cEmitter* ParticleEmitter::GetEmitter() const
{
    iGUIComponent* component = m_emitter.Get();
    return component ? component->AsEmitter() : nullptr;
}

void ParticleEmitter::Activate()
{
    if (cEmitter* emitter = GetEmitter())
        emitter->Start();
    FirePort(m_sync);
}

void ParticleEmitter::Dispose()
{
    // The emitter is only stopped, not deleted, because its group owns it.
    if (cEmitter* emitter = GetEmitter())
        emitter->Stop();
    INode::Dispose();
}

} // namespace Main::Animation
