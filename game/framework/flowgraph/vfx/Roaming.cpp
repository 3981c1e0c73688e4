/*
 * Builds one wandering creature per node and keeps it facing its way. Load stores the attributes,
 * and the first activation reads group and window id from the inputs, creates the window and
 * applies the stored settings. The definition file then overrides the settings it names and
 * supplies the region, and only after that does the creature start moving. Update runs apart from
 * this and does nothing while there is no creature.
 */
#include "game/framework/flowgraph/vfx/Roaming.h"

#include "Engine/dev/core/cLogger.h"
#include "game/framework/dataFilePaths.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/flowgraph/vfx/nodeTextures.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlDataFile.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

#include <array>
#include <climits>

namespace vuzu::VFX {

namespace {

constexpr const char* kSource = "Roaming";

// Last window id handed to a creature without a "creatureGuid".
int& LastCreatureId()
{
    // One counter shared by all nodes of this type. Build increments before use, so the first id
    // handed out is 776768.
    static int last = 776767;
    return last;
}

// A missing element or attribute becomes an empty string, which Build takes as "not given".
std::string TextAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    return text ? text : "";
}

} // namespace

void Roaming::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    // Without an element the members keep their initial values, which equal the fallbacks used
    // below.
    if (!element)
        return;
    m_texture = TextAttribute(element, "texture");
    m_defFile = TextAttribute(element, "defFile");
    m_verticalAttitude = ParseBoolAttribute(element->Attribute("verticalAttitude"), true);
    m_angleDelta = ParseFloatAttribute(element->Attribute("angleDelta"), 45.0f);
    m_angleStep = ParseFloatAttribute(element->Attribute("angleStep"), 10.0f);
    m_step = ParseFloatAttribute(element->Attribute("step"), 11.0f);
    m_scale = ParseFloatAttribute(element->Attribute("scale"), 1.0f);
    m_time = ParseFloatAttribute(element->Attribute("time"), 0.2f);
    m_pathSize = ParseIntAttribute(element->Attribute("pathSize"), 4);
}

void Roaming::Activate()
{
    // A separate flag is needed because a build without a texture leaves no creature; testing the
    // pointer would repeat the attempt and its error line at every activation. Sync fires either
    // way.
    if (!m_built)
        Build();
    FirePort(m_sync);
}

void Roaming::Build()
{
    // Set before the early return below, so a failed build counts as done too.
    m_built = true;
    // The counter advances even if "creatureGuid" is given or the texture is missing, so ids can
    // have gaps. At INT_MAX it stops, since one more increment would overflow a signed int; from
    // then on that same id is handed out.
    const int counterId = LastCreatureId() < INT_MAX ? ++LastCreatureId() : INT_MAX;
    if (m_texture.empty()) {
        // Nothing to show: no creature.
        ReportErrorLine(kSource, __LINE__);
        return;
    }
    m_creature = std::make_unique<cVFXRoamingCreature>();
    cVFXRoamingCreature& creature = *m_creature;
    // Group and id are set before CreateWindow, which receives only the texture.
    creature.Reset()
        .SetGroup(InputInt(*this, "sceneGuid", CurrentSceneGroupId()))
        .SetId(InputInt(*this, "creatureGuid", counterId))
        .SetUserValue(0);
    creature.CreateWindow(LoadNodeTexture(*this, NodeScenePath(*this, m_texture)));
    // These are the node's own values. ApplyDefinition comes later so that the file has the last
    // word.
    creature.SetScale(m_scale)
        .SetTurnAngle(m_angleDelta)
        .SetTurnStep(m_angleStep)
        .SetStepLength(m_step)
        .SetMoveDuration(m_time)
        .SetFixedOrientation(m_verticalAttitude)
        .SetPathPointCount(m_pathSize);
    if (m_defFile.empty())
        ReportErrorLine(kSource, __LINE__); // no region: the creature stays where it is
    else
        ApplyDefinition(NodeScenePath(*this, m_defFile));
    // Reached with or without a usable definition file.
    creature.Move();
}

void Roaming::ApplyDefinition(const std::string& path)
{
    const std::optional<std::string> resolved = ResolveDataFilePath(path, kSource, __LINE__);
    tinyxml2::XMLDocument document;
    // The order of the test matters: resolved is dereferenced only once it is known to hold a
    // path.
    if (!resolved || LoadXmlDataFile(document, *resolved) != eXmlFileLoad::kLoaded) {
        ReportErrorLine(kSource, __LINE__);
        return;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    // The root's first child element is used whatever its name, and its siblings are ignored.
    const tinyxml2::XMLElement* definition = root ? root->FirstChildElement() : nullptr;
    if (!definition)
        return;
    cVFXRoamingCreature& creature = *m_creature;
    // A setting is replaced only if its attribute is present. With step 11 on the node and a file
    // naming just "scale", the step stays 11.
    if (const char* text = definition->Attribute("scale"))
        creature.SetScale(ParseFloatAttribute(text, 1.0f));
    if (const char* text = definition->Attribute("angleDelta"))
        creature.SetTurnAngle(ParseFloatAttribute(text, 45.0f));
    if (const char* text = definition->Attribute("angleStep"))
        creature.SetTurnStep(ParseFloatAttribute(text, 10.0f));
    if (const char* text = definition->Attribute("step"))
        creature.SetStepLength(ParseFloatAttribute(text, 11.0f));
    if (const char* text = definition->Attribute("time"))
        creature.SetMoveDuration(ParseFloatAttribute(text, 0.2f));
    if (const char* text = definition->Attribute("verticalAttitude"))
        creature.SetFixedOrientation(ParseBoolAttribute(text, false));
    if (const char* text = definition->Attribute("pathSize"))
        creature.SetPathPointCount(ParseIntAttribute(text, 4));

    const tinyxml2::XMLElement* region = definition->FirstChildElement("region");
    // The settings above stay applied even when there is no region.
    if (!region)
        return;
    // Corners the region leaves out stay at (0, 0).
    std::array<Vec2, 4> corners{};
    std::size_t n = 0;
    // Points after the fourth are ignored. A missing x or y counts as 0 and still goes through
    // ToScenePoint, unlike a corner that is left out altogether.
    for (const tinyxml2::XMLElement* point = region->FirstChildElement("point"); point && n < corners.size();
         point = point->NextSiblingElement("point"))
        corners[n++] = ToScenePoint(ParseIntAttribute(point->Attribute("x"), 0),
                                    ParseIntAttribute(point->Attribute("y"), 0));
    creature.SetPolygon(corners[0], corners[1], corners[2], corners[3]);
    // Comes after SetPolygon, so the region is in place when the spot is chosen.
    creature.PlaceRandomly();
}

void Roaming::Update()
{
    // Nothing to turn before the first activation or after a build without a texture.
    if (m_creature)
        m_creature->FaceDirection();
}

} // namespace vuzu::VFX
