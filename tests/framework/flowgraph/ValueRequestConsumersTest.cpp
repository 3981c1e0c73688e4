// Every node kind that reads an input's value, given one whose requests double at every node
// (forty Add nodes, each one's two inputs linked to the next one's value): the request meets the
// trigger's bound within the frame, with one line, and the rest of the trigger is dropped.
#include "SceneNodesTestSupport.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/state/cPlayerProfile.h"
#include "platform/os/DebugOutput.h"
#include "support/Watchdog.h"

#include <ostream>
#include <string>

using nodetest::SceneNodesTest;

namespace {

constexpr int kLevels = 40;

const std::string kRequestLine = "Flowgraph work dropped=more than " +
                                 std::to_string(ActivationBudget::kRequestsPerTrigger) +
                                 " value requests in one trigger, the rest of it dropped\r\n";

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct ConsumerCase {
    const char* name;
    const char* type;
    // The input the doubling value goes into.
    const char* input;
    // Empty: the node reads the input when activated. Else the node reads it when this output's
    // value is asked for, here by a Print.
    const char* asked = "";
    // Attributes of the node's element, and its guid (a window's node has its window's).
    const char* attributes = "";
    const char* guid = "n";
    // The player holds an item.
    bool holding = false;
};

void PrintTo(const ConsumerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValueRequestConsumersTest : public SceneNodesTest, public ::testing::WithParamInterface<ConsumerCase> {
protected:
    void SetUp() override
    {
        SceneNodesTest::SetUp();
        plat::SetDebugOutputSink([this](std::string_view text) { m_debug += text; });
        m_profile = &MakeProfile();
        m_held.SetId(7);
        if (GetParam().holding)
            m_profile->heldItem = &m_held;
    }
    void TearDown() override
    {
        m_profile->heldItem = nullptr;
        plat::SetDebugOutputSink(nullptr);
        SceneNodesTest::TearDown();
    }
    std::string m_debug;
    cPlayerProfile* m_profile = nullptr;
    cInventoryObject m_held;
};

TEST_P(ValueRequestConsumersTest, MeetsTheTriggersBoundWithOneLineAndDropsTheRest)
{
    const ConsumerCase& c = GetParam();
    Watchdog watchdog;
    watchdog.Step(c.name);
    const std::string asked = c.asked;
    std::string ports = In("In") + In(c.input) + Out("Sync");
    if (!asked.empty())
        ports += Out(asked);
    const std::string n = c.guid;
    std::string nodes = Start() + DoublingNodes(kLevels) + Node(c.type, n, ports, c.attributes) + Print("after") +
                        Node("Text", "afterText", Out("Value"), "value=\"after\"");
    std::string links = DoublingLinks(kLevels) + Link("d0", "Value", n, c.input) + Link("afterText", "Value", "after", "text");
    if (asked.empty()) {
        links += Link("s", "Out", n, "In");
    } else {
        nodes += Print("p");
        links += Link(n, asked, "p", "text") + Link("s", "Out", "p", "In");
    }
    links += Link("s", "Out", "after", "In");
    Write("data/Scene15/run.lua", "ran = true");
    LoadScene(nodetest::Sprite(10, 100, 100), nodes, links);

    EXPECT_EQ(Count(m_log.Text(), kRequestLine), 1) << m_log.Text().substr(0, 2000);
    EXPECT_EQ(Count(m_debug, "Print: 'after'"), 0) << "the rest of the trigger is dropped";
    // The frames go on; a node that reads its inputs at every frame meets the bound at most once
    // a frame.
    for (int frame = 1; frame <= 3; ++frame) {
        Frame(1.0 / 30.0);
        EXPECT_LE(Count(m_log.Text(), kRequestLine), 1 + frame);
    }
}

// By the folders of the node kinds; each input is one the node reads before anything it could
// stop at.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueRequestConsumersTest,
    ::testing::Values(
        // common
        ConsumerCase{"ForEnd", "For", "end"}, ConsumerCase{"ForStart", "For", "start"},
        ConsumerCase{"DelayTime", "Delay", "time"}, ConsumerCase{"PrintText", "Print", "text"},
        // data
        ConsumerCase{"ForEachTableRef", "ForEach", "tableRef"},
        ConsumerCase{"ForEachValue", "ForEach", "tableRef", "value"},
        ConsumerCase{"SetValueWithIndexTableRef", "SetValueWithIndex", "tableRef"},
        ConsumerCase{"GetIndexOfAsked", "GetIndexOf", "tableRef", "index"},
        ConsumerCase{"GetValueWithIndexAsked", "GetValueWithIndex", "tableRef", "value"},
        // logic
        ConsumerCase{"IsEqualA", "IsEqual", "A"}, ConsumerCase{"IsGreaterB", "IsGreater", "B"},
        ConsumerCase{"IsLessA", "IsLess", "A"}, ConsumerCase{"IsValidAsked", "IsValid", "value", "result"},
        // math
        ConsumerCase{"AddAsked", "Add", "A", "Value"}, ConsumerCase{"SubAsked", "Sub", "B", "Value"},
        ConsumerCase{"MulAsked", "Mul", "A", "Value"}, ConsumerCase{"DivAsked", "Div", "B", "Value"},
        ConsumerCase{"FloorAsked", "Floor", "In", "Value"},
        // script
        ConsumerCase{"ScriptInput", "Script", "x", "", "src=\"run\""},
        ConsumerCase{"CallScriptRef", "Call", "scriptRef", "", "funcName=\"f\""},
        // components
        ConsumerCase{"SpriteCursor", "Sprite", "cursor", "", "", "10"},
        ConsumerCase{"HotlinkCursor", "Hotlink", "cursor", "", "", "10"},
        ConsumerCase{"ShowGuid", "Show", "guid"}, ConsumerCase{"HideGuid", "Hide", "guid"},
        ConsumerCase{"ActivateGuid", "Activate", "guid"}, ConsumerCase{"DeactivateGuid", "Deactivate", "guid"},
        ConsumerCase{"GetBitBitId", "GetBit", "bitId"}, ConsumerCase{"TrueBitBitId", "TrueBit", "bitId"},
        ConsumerCase{"FalseBitBitId", "FalseBit", "bitId"}, ConsumerCase{"AnimationSceneGuid", "Animation", "sceneGuid"},
        ConsumerCase{"GuideRotationOriginX", "GuideRotation", "originX"},
        ConsumerCase{"GetAngleSceneGuid", "GetAngle", "sceneGuid"},
        ConsumerCase{"OnEventEventId", "OnEvent", "eventId"},
        ConsumerCase{"InsertEventExtraDesc", "InsertEvent", "extraDesc"},
        ConsumerCase{"GoToSceneSceneId", "GoToScene", "sceneId"},
        ConsumerCase{"ExtraInfoSceneId", "ExtraInfo", "sceneID"},
        ConsumerCase{"ExtraInfoAsked", "ExtraInfo", "sceneID", "key"},
        // animation
        ConsumerCase{"MoveToSceneGuid", "MoveTo", "sceneGuid"}, ConsumerCase{"MoveSceneGuid", "Move", "sceneGuid"},
        ConsumerCase{"RotateSceneGuid", "Rotate", "sceneGuid"},
        ConsumerCase{"RotateToSceneGuid", "RotateTo", "sceneGuid"}, ConsumerCase{"ScaleSceneGuid", "Scale", "sceneGuid"},
        ConsumerCase{"FadeInSceneGuid", "FadeIn", "sceneGuid"}, ConsumerCase{"FadeOutSceneGuid", "FadeOut", "sceneGuid"},
        ConsumerCase{"FadeInOutSceneGuid", "FadeInOut", "sceneGuid"},
        ConsumerCase{"FadeOutInSceneGuid", "FadeOutIn", "sceneGuid"},
        ConsumerCase{"GlowSceneGuid", "Glow", "sceneGuid"},
        // (ParticleGenerator reads its inputs as it loads, before any link is made; a hidden-object
        // round's node needs a hidden-object scene: HiddenObjectNodesTest has its row.)
        // HUD
        ConsumerCase{"EnableHintSystemSceneId", "EnableHintSystem", "sceneId"},
        ConsumerCase{"EnableSkipSystemSceneId", "EnableSkipSystem", "sceneId"},
        ConsumerCase{"SelectedInvObjectInvGuid", "SelectedInvObject", "invGuid", "", "", "n", true},
        ConsumerCase{"TakeInventoryObjectSceneGuid", "TakeInventoryObject", "sceneGuid"},
        ConsumerCase{"InventoryObjectFoundInvGuid", "InventoryObjectFound", "invGuid"},
        ConsumerCase{"DiscoverInterestSceneId", "DiscoverInterest", "sceneId"},
        ConsumerCase{"DiscoverInterestEasySceneId", "DiscoverInterestEasy", "sceneId"},
        ConsumerCase{"CloseInterestSceneId", "CloseInterest", "sceneId"},
        ConsumerCase{"SparkleSceneGuid", "Sparkle", "sceneGuid"},
        // effects
        ConsumerCase{"DustSceneGuid", "Dust", "sceneGuid"}, ConsumerCase{"RoamingSceneGuid", "Roaming", "sceneGuid", "", "texture=\"pic.png\""},
        ConsumerCase{"SwayingSceneGuid", "Swaying", "sceneGuid"}),
    [](const ::testing::TestParamInfo<ConsumerCase>& info) { return std::string(info.param.name); });

} // namespace
