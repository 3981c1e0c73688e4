/*
 * Creates sets of dust particles in a shown window group and checks the ids, the drawing order and
 * the opacity they get. Sets come either from CreateDust with explicit arguments or from Init
 * reading an XML element. Both put their windows into the fixture's group, so the tests read the
 * results back from that group's component order and alphas.
 */
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/framework/sceneobjects/CSODust.h"

#include <tinyxml2.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace guimgr;

namespace {

// A shown group holding one foreground window (id 99).
class DustTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        m_group = Gui().AddGroup(7);
        Gui().ShowGroup(7);
        Gui().AddWindow(7)->Init(0, 99, nullptr, {0.0f, 0.0f}, {0.1f, 0.1f});
    }
    std::vector<int> Order() const
    {
        std::vector<int> ids;
        // Components come in the group's own order, where a lower index lies further behind.
        for (int i = 0; i < m_group->GetComponentCount(); ++i)
            ids.push_back(m_group->GetComponentAt(i)->GetId());
        return ids;
    }

    cGUIMenu* m_group = nullptr;
};

TEST_F(DustTest, ParticlesTakeConsecutiveIdsAndGoBehindTheGivenWindowOnlyWhenAsked)
{
    // Group 7, first id 500 and three particles give ids 500 to 502. The later 99 names the window
    // to go behind, and -1 in the second call names none, so 600 and 601 land at the end.
    std::unique_ptr<CSODust> behind(CreateDust(7, 500, 3, 0, 400, 0.1f, 0.15f, 30, 38, 0.25f, 99, 0));
    ASSERT_EQ(behind->GetParticles()->GetCount(), 3);
    EXPECT_EQ(Order(), (std::vector<int>{500, 501, 502, 99}));

    std::unique_ptr<CSODust> front(CreateDust(7, 600, 2, 0, 400, 0.1f, 0.15f, 30, 38, 0.25f, -1, 0));
    EXPECT_EQ(Order(), (std::vector<int>{500, 501, 502, 99, 600, 601}));
    behind->Start(); // launches without an owner scene
}

// Opacities outside 0..1 are held to it: a negative one is alpha 0, also once a mote has faded
// in for a fresh flight.
TEST_F(DustTest, CreateDustHoldsTheOpacityToZeroToOne)
{
    const struct {
        float given;
        float held;
    } cases[] = {{-0.75f, 0.0f}, {0.45f, 0.45f}, {1.5f, 1.0f}, {std::nanf(""), 0.0f}};
    int first = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::unique_ptr<CSODust> dust(CreateDust(7, first, 2, 0, 400, 0.1f, 0.15f, 30, 38, c.given, -1, 0));
        for (int id = first; id < first + 2; ++id)
            EXPECT_EQ(m_group->GetComponent(id)->GetAlpha(), c.held) << id;
        // The alpha is compared exactly again after the flight's fade, so the fade has to end at
        // the held opacity and not at the given one.
        dust->GetParticles()->GetParticle(0)->Launch(true);
        for (int i = 0; i < 4; ++i)
            Step(2.0);
        EXPECT_EQ(m_group->GetComponent(first)->GetAlpha(), c.held) << "after a fresh flight's fade-in";
        // Steps of ten keep each case's two ids apart from the others: 700 and 701, then 710 and
        // 711.
        first += 10;
    }
}

TEST_F(DustTest, SceneFileDustTakesItsDefaultsAndFreshIdsEachTime)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<dust sceneGuid="7"/>)"), tinyxml2::XML_SUCCESS);
    CSODust a;
    CSODust b;
    ASSERT_TRUE(a.Init(doc.RootElement(), 135900, 1));
    ASSERT_TRUE(b.Init(doc.RootElement(), 135900, 2));
    EXPECT_EQ(a.GetParticles()->GetCount(), 5);
    const std::vector<int> order = Order();
    // Window 99 and two default sets of five make 11. It stays at index 0, so the loop starts at 1
    // and its last comparison reads index 10, which the size check has to secure first.
    ASSERT_EQ(order.size(), 11u);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(order[i + 1], order[i] + 1) << "ids run on from one set to the next";

    tinyxml2::XMLDocument given;
    ASSERT_EQ(given.Parse(R"(<dust sceneGuid="7" startGuid="40" count="2"/>)"), tinyxml2::XML_SUCCESS);
    CSODust c;
    ASSERT_TRUE(c.Init(given.RootElement(), 135900, 3));
    EXPECT_TRUE(m_group->HasComponent(40));
    EXPECT_TRUE(m_group->HasComponent(41));
}

} // namespace
