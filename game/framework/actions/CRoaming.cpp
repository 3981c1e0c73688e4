/*
 * Builds a wandering creature from attributes and lets it loose. Load creates and configures it,
 * with its texture kept by the current scene; Play sets it moving, and Update keeps turning it to
 * face its direction while the action runs. If Load gives up early there is no creature, and Play
 * does nothing.
 */
#include "game/framework/actions/CRoaming.h"

#include "Engine/dev/vfx/cVFXRoamingCreature.h"
#include "game/framework/actions/actionUtils.h"
#include "game/framework/dataFilePaths.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace Actions {

CRoaming::CRoaming() = default;
// Defined here, where cVFXRoamingCreature is a complete type; the header only forward declares it,
// and unique_ptr needs the full type to delete it.
CRoaming::~CRoaming() = default;

void CRoaming::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_creature.reset();
    iScene* scene = GetCurrentScene();
    const char* texture = element ? element->Attribute("texture") : nullptr;
    if (!scene || !texture)
        return;
    const std::wstring path = Utf8ToWideString(scene->JoinPath(texture));
    if (!AcceptDataPath(path, "CRoaming", __LINE__))
        return;
    auto creature = std::make_unique<cVFXRoamingCreature>();
    creature->Reset();
    creature->SetGroup(AttrInt(element, "sceneGuid", 0));
    creature->SetId(AttrInt(element, "spriteGuid", 0));
    creature->SetUserValue(0);
    // Loaded first so that the lookup by the same path on the next line can find it.
    scene->GetTextures().Load(path.c_str());
    creature->CreateWindow(scene->GetTextures().Find(path.c_str()));
    creature->SetScale(AttrFloat(element, "scale", 1.0f));
    creature->SetTurnAngle(AttrFloat(element, "angleDelta", 45.0f));
    creature->SetTurnStep(AttrFloat(element, "angleStep", 10.0f));
    creature->SetStepLength(AttrFloat(element, "step", 11.0f));
    creature->SetMoveDuration(AttrFloat(element, "time", 0.2f));
    creature->SetFixedOrientation(AttrBool(element, "verticalAttitude", true));
    creature->SetPathPointCount(4);
    const int x = AttrInt(element, "x", 0);
    const int y = AttrInt(element, "y", 0);
    const Vec2 a = ToScenePoint(x, y);
    // The far corner is added up in pixels and then converted as a point. With x 100, y 50, w 200
    // and h 100 it is pixel (300, 150), and the polygon runs round the four corners in order.
    const Vec2 b = ToScenePoint(ClampedSum(x, AttrInt(element, "w", 0)), ClampedSum(y, AttrInt(element, "h", 0)));
    creature->SetPolygon({a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y});
    creature->PlaceRandomly();
    // Stored only once fully set up, so m_creature is either empty or ready to play.
    m_creature = std::move(creature);
}

void CRoaming::Play()
{
    if (!m_creature)
        return;
    m_creature->Move();
    // No private event is used: nothing here waits for an end.
    BeginRun(0);
}

void CRoaming::Update()
{
    if (m_running && m_creature)
        m_creature->FaceDirection();
}

} // namespace Actions
