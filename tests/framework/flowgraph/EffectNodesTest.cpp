/*
 * Checks three effect nodes of a flow graph, Dust, Swaying and Roaming, by building small scenes
 * in code and running them. Each test hands LoadScene a sprite, node definitions and links; the
 * Start node has fired by the time it returns, so results of the first activation can be read at
 * once. Frame then advances time for effects that move. Links from a node's Sync to a Print node
 * show, through a count of debug output, that the flow went on. Window id counters outlive a
 * single test, so expected ids are worked out relative to a value read inside the test.
 */
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "SceneNodesTestSupport.h"
#include "game/framework/sceneobjects/CSODust.h"
#include "game/framework/flowgraph/vfx/Dust.h"
#include "game/framework/flowgraph/vfx/Roaming.h"
#include "game/framework/flowgraph/vfx/Swaying.h"
#include "game/framework/sceneCoords.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

using namespace vuzu::VFX;

namespace {

// The output sink and the random seed are in place before a test loads its scene, because Print
// nodes already run and creatures are already made during LoadScene.
class EffectNodesTest : public nodetest::SceneNodesTest {
protected:
    void SetUp() override
    {
        nodetest::SceneNodesTest::SetUp();
        plat::SetDebugOutputSink([this](std::string_view text) {
            // The whole chunk has to equal the opening of a Print message, so other debug output
            // leaves the count alone.
            if (text == "\nPrint: '")
                ++m_prints;
        });
        // A fixed seed makes the random choices repeat from run to run.
        plat::SeedRandom(3);
    }
    void TearDown() override
    {
        // The sink holds this fixture's address, so it is removed before the base class tears down
        // and the object goes away.
        plat::SetDebugOutputSink(nullptr);
        nodetest::SceneNodesTest::TearDown();
    }
    bool Has(int id) { return Gui().FindGroup(kGroup)->HasComponent(id); }
    template <class T>
    T& Get(const std::string& guid)
    {
        T* node = dynamic_cast<T*>(N(guid));
        EXPECT_NE(node, nullptr);
        return *node;
    }

    // GoogleTest builds a new fixture object for each test, so the count starts at zero every
    // time.
    int m_prints = 0;
};

// The value is passed as text and lands unchanged in the node's attribute, so a test controls the
// exact digits, as with 0.5235988.
std::string Float(const std::string& guid, const std::string& value)
{
    return Node("Float", guid, Out("Value"), "value=\"" + value + "\"");
}

// --- Dust ------------------------------------------------------------------------------------

TEST_F(EffectNodesTest, DustSetsTakeWindowRunsThatNeverOverlapWithSceneFileDust)
{
    WritePng("data/Common/dust_particle.png", 4, 4);
    // The counter runs for the whole game, so the sets start where earlier dust left it (at
    // 676768 in a fresh game).
    const int first = ReserveDustWindowIds(0) + 1;
    // A lower bound, not an equality, since tests run earlier in the same process may have moved
    // the counter on.
    EXPECT_GE(first, 676768);
    // All three nodes declare the same inputs, but d1 gets no link for count or startGuid and so
    // shows the defaults.
    const std::string dust = In("In") + In("count") + In("startGuid") + Out("Sync");
    LoadScene(nodetest::Sprite(1, 100, 100),
              Start() + Node("Dust", "d1", dust) + Node("Dust", "d2", dust) + Node("Dust", "d3", dust) +
                  Number("two", "2") + Number("one", "1") + Number("at", "500"),
              Link("s", "Out", "d1", "In") + Link("s", "Out", "d2", "In") + Link("s", "Out", "d3", "In") +
                  Link("two", "Value", "d2", "count") + Link("one", "Value", "d3", "count") +
                  Link("at", "Value", "d3", "startGuid"));

    // The first set takes five ids; the next follows it.
    for (int id = first; id <= first + 6; ++id)
        EXPECT_TRUE(Has(id)) << id;
    // d1 holds first to first + 4, and d2 with count 2 holds first + 5 and first + 6. d3 starts at
    // the given 500 and draws nothing from the counter, so first + 7 is still free here.
    EXPECT_FALSE(Has(first + 7));
    EXPECT_TRUE(Has(500));
    EXPECT_EQ(Get<Dust>("d1").GetDust()->GetParticles()->GetCount(), 5);
    // Launched at once, with the texture loaded into the scene's textures.
    EXPECT_TRUE(C(first)->IsVisible());
    // A failed lookup yields the shared null texture, hence the comparison of addresses.
    EXPECT_NE(m_scene->GetTextures().Find(CSODust::kTexture), &GetNullTexture());

    // Dust of a scene file draws from the same counter.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<dust count="1"/>)"), tinyxml2::XML_SUCCESS);
    CSODust fileDust;
    ASSERT_TRUE(fileDust.Init(doc.RootElement(), kGroup, 0));
    EXPECT_TRUE(Has(first + 7));
    // The file's single particle took first + 7, so this request begins at first + 8 and covers
    // three ids up to first + 10. The next request therefore returns first + 11.
    EXPECT_EQ(ReserveDustWindowIds(3), first + 8);
    EXPECT_EQ(ReserveDustWindowIds(0), first + 11);
}

TEST_F(EffectNodesTest, DustIsBuiltOnceButSyncsAtEveryActivation)
{
    const int firstId = ReserveDustWindowIds(0) + 1;
    LoadScene(nodetest::Sprite(1, 100, 100), Start() + Node("Dust", "d", In("In") + Out("Sync")) + Print("p"),
              Link("s", "Out", "d", "In") + Link("d", "Sync", "p", "In"));
    const int components = Gui().FindGroup(kGroup)->GetComponentCount();
    // Taken after the activation by Start; the pointer and the component count are compared again
    // after a second activation by hand.
    const CSODust* first = Get<Dust>("d").GetDust();
    N("d")->Activate();
    EXPECT_EQ(Get<Dust>("d").GetDust(), first);
    EXPECT_EQ(Gui().FindGroup(kGroup)->GetComponentCount(), components);
    // The one set of five ends at firstId + 4, so a second set would show up here.
    EXPECT_FALSE(Has(firstId + 5)) << "no second set";
    EXPECT_EQ(m_prints, 2);
}

// --- Swaying ---------------------------------------------------------------------------------

TEST_F(EffectNodesTest, SwayingStartsAtItsFirstAngleAndTurnsTowardsTheSecondAboutThePivot)
{
    // With speed pi/6 the swing starts at its far end: the second angle, "angleMin".
    LoadScene(nodetest::Sprite(5, 400, 300),
              Start() +
                  Node("Swaying", "sw",
                       In("In") + In("guid") + In("angleMax") + In("angleMin") + In("acceleration") + In("originX") +
                           In("originY") + Out("Sync")) +
                  Number("id", "5") + Float("max", "0.2") + Float("min", "0.6") + Float("acc", "0.5235988") +
                  Number("ox", "450") + Number("oy", "320") + Print("p"),
              Link("s", "Out", "sw", "In") + Link("id", "Value", "sw", "guid") + Link("max", "Value", "sw", "angleMax") +
                  Link("min", "Value", "sw", "angleMin") + Link("acc", "Value", "sw", "acceleration") +
                  Link("ox", "Value", "sw", "originX") + Link("oy", "Value", "sw", "originY") +
                  Link("sw", "Sync", "p", "In"));
    EXPECT_EQ(m_prints, 1);
    const Swaying& sway = Get<Swaying>("sw");
    // The origin inputs are pixels, while the pivot is kept in scene coordinates.
    const Vec2 pivot = ToScenePoint(450, 320);
    EXPECT_FLOAT_EQ(sway.GetPivot().x, pivot.x);
    EXPECT_FLOAT_EQ(sway.GetPivot().y, pivot.y);
    // A frame of zero length applies the starting angle to the window without moving the swing on.
    Frame(0.0);
    EXPECT_NEAR(sway.GetSwing()->GetAngle(), 0.6f, 1e-3f);
    EXPECT_NEAR(C(5)->GetRotation(), 0.6f, 1e-3f);
    Frame(1.5);
    Frame(0.0);
    // Below 0.59 proves the swing has left 0.6; the other bound keeps it from passing 0.2, with
    // 1e-4 left for float rounding.
    EXPECT_LT(sway.GetSwing()->GetAngle(), 0.59f);
    EXPECT_GE(sway.GetSwing()->GetAngle(), 0.2f - 1e-4f);
}

// Only originX is linked. Without originY it is ignored as well, so even the pivot's x is the
// window's centre and not pixel 450.
TEST_F(EffectNodesTest, SwayingWithoutAnOriginTurnsAboutTheWindowsCentre)
{
    LoadScene(nodetest::Sprite(5, 400, 300),
              Start() + Node("Swaying", "sw", In("In") + In("guid") + In("originX") + Out("Sync")) +
                  Number("id", "5") + Number("ox", "450"),
              Link("s", "Out", "sw", "In") + Link("id", "Value", "sw", "guid") + Link("ox", "Value", "sw", "originX"));
    const Vec2 centre = C(5)->GetCentre();
    EXPECT_FLOAT_EQ(Get<Swaying>("sw").GetPivot().x, centre.x);
    EXPECT_FLOAT_EQ(Get<Swaying>("sw").GetPivot().y, centre.y);
}

TEST_F(EffectNodesTest, SwayingWithoutAWindowOnlySyncs)
{
    // The group exists, so what the node fails to find is the window and not the group.
    Gui().AddGroup(4711); // a group with no windows
    LoadScene(nodetest::Sprite(5, 400, 300),
              Start() + Node("Swaying", "sw", In("In") + In("sceneGuid") + Out("Sync")) + Number("g", "4711") +
                  Print("p"),
              Link("s", "Out", "sw", "In") + Link("g", "Value", "sw", "sceneGuid") + Link("sw", "Sync", "p", "In"));
    EXPECT_EQ(Get<Swaying>("sw").GetSwing(), nullptr);
    EXPECT_EQ(m_prints, 1);
    EXPECT_EQ(m_log.ErrorsFrom("Swaying"), 1);
    // An update must also get through a node that has no swing.
    Frame(0.1);
}

// --- Roaming ---------------------------------------------------------------------------------

// A creature file: a region of scene pixels (300..700, 200..500) and the given attributes.
std::string CreatureFile(const std::string& attributes)
{
    return "<roaming><creature " + attributes +
           "><region><point x=\"300\" y=\"200\"/><point x=\"700\" y=\"200\"/><point x=\"700\" y=\"500\"/>"
           "<point x=\"300\" y=\"500\"/></region></creature></roaming>";
}

// The y tests look reversed because scene y grows upwards while pixel y grows downwards: pixel row
// 200 gives the larger scene y. Points on the border count as inside.
bool InsideRegion(const Vec2& p)
{
    const Vec2 a = ToScenePoint(300, 200);
    const Vec2 b = ToScenePoint(700, 500);
    return p.x >= a.x && p.x <= b.x && p.y <= a.y && p.y >= b.y;
}

TEST_F(EffectNodesTest, ARoamingCreatureWandersInsideTheRegionOfItsFile)
{
    WritePng("data/Scene15/bug.png", 16, 16);
    Write("data/Scene15/bug.xml", CreatureFile(R"(pathSize="6" step="20" time="0.5")"));
    LoadScene(nodetest::Sprite(1, 100, 100),
              Start() + Node("Roaming", "r", In("In") + Out("Sync"), R"(texture="bug.png" defFile="bug.xml")"),
              Link("s", "Out", "r", "In"));
    const cVFXRoamingCreature* creature = Get<Roaming>("r").GetCreature();
    ASSERT_NE(creature, nullptr);
    // The creature counter runs for the whole game: 776768 is its first id in a fresh game.
    const int id = creature->GetWindow()->GetId();
    EXPECT_GE(id, 776768);
    ASSERT_TRUE(Has(id));
    EXPECT_EQ(creature->GetWindow(), C(id));
    EXPECT_EQ(creature->GetUserValue(), 0);
    // The file's values win over the node's.
    EXPECT_EQ(creature->GetPathPointCount(), 6);
    // The step is a length, so the converted origin is subtracted to cancel any offset that
    // pixelToWorldF adds to a position.
    EXPECT_FLOAT_EQ(creature->GetStepLength(), pixelToWorldF(20, 0).x - pixelToWorldF(0, 0).x);
    EXPECT_FLOAT_EQ(creature->GetMoveDuration(), 0.5f);
    EXPECT_FALSE(creature->IsStuck());
    const Vec2 start = C(id)->GetCentre();
    EXPECT_TRUE(InsideRegion(start));
    // Twenty frames of 0.05 make 1.0, twice the move duration of 0.5.
    for (int i = 0; i < 20; ++i) {
        Frame(0.05);
        EXPECT_TRUE(InsideRegion(C(id)->GetCentre()));
    }
    // Without this, a creature that never moved would pass all the region checks above.
    EXPECT_NE(C(id)->GetCentre().x, start.x);
}

TEST_F(EffectNodesTest, VerticalAttitudeKeepsTheCreatureUpright)
{
    struct Case {
        const char* attribute;
        bool turns;
    };
    WritePng("data/Scene15/bug.png", 16, 16);
    Write("data/Scene15/bug.xml", CreatureFile(R"(step="30")"));
    // The empty attribute covers the default, which is upright; only an explicit false lets the
    // window turn.
    for (const Case& c : {Case{"", false}, Case{R"(verticalAttitude="false")", true}}) {
        SCOPED_TRACE(c.attribute);
        LoadScene(nodetest::Sprite(1, 100, 100),
                  Start() + Node("Roaming", "r", In("In") + Out("Sync"),
                                 std::string(R"(texture="bug.png" defFile="bug.xml" )") + c.attribute),
                  Link("s", "Out", "r", "In"));
        // Each pass loads a new scene, so the window is fetched again and not carried over.
        const iGUIComponent* window = Get<Roaming>("r").GetCreature()->GetWindow();
        for (int i = 0; i < 5; ++i)
            Frame(0.05);
        EXPECT_EQ(window->IsRotated(), c.turns);
    }
}

TEST_F(EffectNodesTest, RoamingWithoutTextureOrRegion)
{
    WritePng("data/Scene15/bug.png", 16, 16);
    Write("data/Scene15/bug.xml", CreatureFile(""));
    // "first" runs first and shows where the game-wide creature counter stands.
    LoadScene(nodetest::Sprite(1, 100, 100),
              Start() + Node("Roaming", "first", In("In") + Out("Sync"), R"(texture="bug.png" defFile="bug.xml")") +
                  Node("Roaming", "none", In("In") + Out("Sync"), R"(defFile="bug.xml")") +
                  Node("Roaming", "noFile", In("In") + In("creatureGuid") + Out("Sync"), R"(texture="bug.png")") +
                  Node("Roaming", "badFile", In("In") + Out("Sync"), R"(texture="bug.png" defFile="nope.xml")") +
                  Number("guid", "42") + Print("p"),
              Link("s", "Out", "first", "In") + Link("s", "Out", "none", "In") + Link("s", "Out", "noFile", "In") + Link("s", "Out", "badFile", "In") +
                  Link("guid", "Value", "noFile", "creatureGuid") + Link("none", "Sync", "p", "In"));
    // Without a texture there is nothing to show: no creature, and the flow goes on.
    EXPECT_EQ(Get<Roaming>("none").GetCreature(), nullptr);
    EXPECT_EQ(m_prints, 1);
    // Without a readable file the creature has no region and stays where it was made.
    const cVFXRoamingCreature* noFile = Get<Roaming>("noFile").GetCreature();
    ASSERT_NE(noFile, nullptr);
    // The linked creatureGuid of 42 is used as the window id in place of one from the counter.
    EXPECT_EQ(noFile->GetWindow(), C(42));
    EXPECT_TRUE(noFile->IsStuck());
    const cVFXRoamingCreature* badFile = Get<Roaming>("badFile").GetCreature();
    ASSERT_NE(badFile, nullptr);
    ASSERT_NE(Get<Roaming>("first").GetCreature(), nullptr);
    const int first = Get<Roaming>("first").GetCreature()->GetWindow()->GetId();
    // Activation follows the order of the links: first takes its id, none uses up first + 1 though
    // it makes no creature, noFile uses up first + 2 though its window is 42, and badFile gets
    // first + 3.
    EXPECT_EQ(badFile->GetWindow(), C(first + 3)) << "every first activation advances the creature counter";
    // With no file to read, the path size falls back to 4.
    EXPECT_EQ(badFile->GetPathPointCount(), 4);
    EXPECT_TRUE(badFile->IsStuck());
    // The total over all four nodes, three of which lack a texture or a readable file.
    EXPECT_EQ(m_log.ErrorsFrom("Roaming"), 3);
    // Runs an update with one node that has no creature and two whose creatures are stuck.
    Frame(0.1);
}

} // namespace
