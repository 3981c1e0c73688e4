/*
 * Builds a set of floating dust particles, from a scene element or from direct arguments, and sets
 * them moving when the scene starts. Init reads the attributes and hands them to Create, which
 * configures the particle array and spawns it; Start then loads the texture and launches the
 * particles. Sets that name no first id draw their window ids from one static counter.
 */
#include "game/framework/sceneobjects/CSODust.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "game/framework/iScene.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>

namespace {

// Last window id handed to dust without a "startGuid".
int& LastDustWindowId()
{
    static int last = 676767;
    return last;
}

// A null element reads like one without attributes, so Init can build a whole set from its
// defaults.
int IntAttr(const tinyxml2::XMLElement* element, const char* name, int fallback)
{
    return element ? element->IntAttribute(name, fallback) : fallback;
}

float FloatAttr(const tinyxml2::XMLElement* element, const char* name, float fallback)
{
    return element ? element->FloatAttribute(name, fallback) : fallback;
}

} // namespace

int ReserveDustWindowIds(int count)
{
    int& last = LastDustWindowId();
    // With last at 676767 and a count of 5, the run is 676768 to 676772 and last becomes 676772.
    const int first = last < INT_MAX ? last + 1 : INT_MAX;
    // An absurd count from a data file must not wrap the counter.
    last = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(last) + std::max(count, 1)));
    return first;
}

CSODust* CreateDust(int groupId, int firstWindowId, int count, int minY, int maxY, float minSize, float maxSize,
                    float minTime, float maxTime, float opacity, int behindWindowId, int layer)
{
    // Data give a negative opacity for motes meant to draw nothing; held to 0..1 it can never
    // turn into a visible alpha on the way to the screen.
    const float alpha = opacity > 0.0f ? std::min(opacity, 1.0f) : 0.0f;
    auto* dust = new CSODust();
    dust->Create(groupId, firstWindowId, count, minY, maxY, minSize, maxSize, minTime, maxTime, alpha,
                 behindWindowId, layer);
    return dust;
}

bool CSODust::Create(int groupId, int firstWindowId, int count, int minY, int maxY, float minSize, float maxSize,
                     float minTime, float maxTime, float opacity, int behindWindowId, int layer)
{
    if (count < 0)
        count = 0;
    // The set lives on the heap and a second Create replaces it whole, so GetParticles pointers
    // from before are then stale.
    m_set = std::make_unique<sSet>();
    m_set->ids = {groupId, firstWindowId, layer, 0.0f};
    cFloatingParticleArray& particles = m_set->particles;
    particles.SetXRange(-160, -160);
    particles.SetYRange(minY, maxY);
    particles.SetScaleRange(minSize, maxSize);
    particles.SetDurationRange(minTime, maxTime);
    particles.SetAlpha(opacity);
    particles.SetColour(255, 255, 255);
    particles.SetWobble(0.1f);
    particles.SetTexturePath(kTexture);
    // The array gets the address of the ids stored beside it. They are declared before the array
    // in sSet, so they are destroyed after it.
    particles.SetIdRecord(&m_set->ids);
    particles.Allocate(count);
    particles.SpawnAll();
    // Reordering needs the windows, so it follows SpawnAll. Without a GUI manager or a group of
    // this id the order is left as it is, and Create still succeeds.
    if (behindWindowId != -1) {
        cGUIManager* gui = cGUIManager::Instance();
        if (cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr) {
            for (int i = 0; i < count; ++i)
                group->ReorderComponent(firstWindowId + i, behindWindowId, false);
        }
    }
    return true;
}

bool CSODust::Init(const tinyxml2::XMLElement* element, int sceneGuid, int)
{
    // The element's own sceneGuid attribute wins over the scene id passed in.
    const int group = IntAttr(element, "sceneGuid", sceneGuid);
    const int count = IntAttr(element, "count", 5);
    // Every set without a given first id takes a run of its own, so two sets never share ids.
    const int firstId = element && element->Attribute("startGuid") ? IntAttr(element, "startGuid", 0)
                                                                   : ReserveDustWindowIds(count);
    return Create(group, firstId, count, IntAttr(element, "minY", 0),
                  IntAttr(element, "maxY", 400), FloatAttr(element, "minSize", 0.1f),
                  FloatAttr(element, "maxSize", 0.15f), FloatAttr(element, "minTime", 30.0f),
                  FloatAttr(element, "maxTime", 38.0f), FloatAttr(element, "opacity", 0.25f), -1, 0);
}

void CSODust::Start()
{
    if (!m_set)
        return;
    // An object without an owner scene skips the texture load but still launches its particles.
    if (iScene* scene = GetOwnerScene())
        scene->GetTextures().Load(kTexture, plat::PixelFormat::A8R8G8B8);
    cFloatingParticleArray& particles = m_set->particles;
    for (int i = 0; i < particles.GetCount(); ++i) {
        if (cVFXFloatingParticle* p = particles.GetParticle(i))
            p->Launch(false);
    }
}
