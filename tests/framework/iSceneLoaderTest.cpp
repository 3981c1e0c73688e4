/*
 * Checks how a scene file is turned into GUI components, textures, texts and scene objects, and
 * how that content goes away again. The fixture writes a scene file and its pictures into
 * data/Scene15, Init loads them, and the tests look the components up by group and guid. Tests
 * that need other data overwrite scene.mis before calling Init. Popup records are collected
 * through the GUI event hook while they are being posted. The last tests feed in broken files and
 * check the coordinate conversions by themselves.
 */
#include "SceneTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/framework/sceneobjects/iSceneObject.h"
#include "game/state/sPopupRecord.h"
#include "game/framework/sceneCoords.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>

using namespace scenetest;

namespace {

// The scene's guid, which is also the number of the GUI group its components are placed in.
constexpr int kGroup = 135900;

void ExpectNear(const Vec2& got, const Vec2& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

// Scene x is 128 more than screen x, so x="128" is the left screen edge and x="200" lands on 72.
// The file mixes cases on purpose for the checks: a capitalised EMITTER, a Group that adds no
// layer of its own, a zoomer without guid and a sprite whose condition is not met.
const char* kFixture = R"(<scene dictionary="text.txt">
  <layers>
    <layer>
      <sprite guid="10" x="200" y="100" texture="pic.png" sx="2" opacity="0.5" tag="7" sensitive="true"
              visible="false" w="999" h="999"/>
      <hotlink guid="11" x="300" y="200" w="40" h="20" visible="true" active="false"/>
      <sprite guid="15" x="128" y="0" texture="Data/shared.png"/>
    </layer>
    <layer>
      <Group>
        <mesh guid="12" x="128" y="0" w="100" h="50" texture="pic.png" tesselation="3"/>
        <EMITTER guid="13" texture="spark.png" alias="5" lighten="true">
          <region><point x="128" y="0"/><point x="228" y="100"/><point x="178" y="20"/></region>
          <startColor red="255" green="0" blue="51"/>
        </EMITTER>
      </Group>
      <zoomer guid="140000" w="400" h="300" start_id="555" title_bar="yes">
        <sprite guid="1" texture="data/Common/shared.png"/>
      </zoomer>
      <zoomer w="10"/>
      <sprite guid="16" x="400" y="300" texture="anim.png" frames="anim.xml">
        <frames loop="true" duration="2" playing="false"><frame index="1" count="2"/><frame index="0"/></frames>
      </sprite>
      <sprite guid="17" x="500" y="300" texture="anim.png" frames="anim.xml" sx="2" opacity="0.25" active="false">
        <eval bitId="5"/>
      </sprite>
    </layer>
  </layers>
</scene>)";

class SceneLoaderTest : public SceneTest {
protected:
    // pic.png is 64 x 32, the base for the size and crop figures below. There are two shared.png
    // files, so a wrong path rule would pick the wrong one or none, and spark.png exists just in
    // data/UI/, where the emitter has to find it.
    void SetUp() override
    {
        SceneTest::SetUp();
        WritePng("data/Scene15/pic.png", 64, 32);
        WritePng("data/Scene15/Data/shared.png", 16, 16);
        WritePng("data/Common/shared.png", 32, 32);
        WritePng("data/UI/spark.png", 8, 8);
        WritePng("data/Scene15/anim.png", 64, 32);
        Write("data/Scene15/anim.xml", R"(<root><frame rect="0,0,32,32" origsize="32,32"/>
                                          <frame rect="32,0,32,32" origsize="32,32"/></root>)");
        Write("data/Scene15/text.txt", Utf16LeWithBom(u"hello=Hi^there\n"));
        Write("data/Scene15/scene.mis", kFixture);
        // The record is copied during the post, so the tests do not depend on the posted pointer
        // afterwards.
        guimgr::OnEvent() = [this](int id, void* data, int) {
            if (id == EVT_SHOW_POPUP && data)
                m_popups.push_back(*static_cast<sPopupRecord*>(data));
        };
    }

    // Gives null for a missing group or a missing component, so tests can assert on either.
    // Callers that chain a cast directly onto the result need the component to exist.
    iGUIComponent* Component(int group, int id)
    {
        cGUIMenu* menu = Gui().FindGroup(group);
        if (!menu || !menu->HasComponent(id))
            return nullptr;
        return menu->GetComponent(id);
    }

    std::vector<sPopupRecord> m_popups;
};

} // namespace

TEST_F(SceneLoaderTest, FixtureSceneBuildsItsComponentsAsTheFileSays)
{
    TestScene scene;
    scene.Init();
    ASSERT_NE(Gui().FindGroup(kGroup), nullptr);

    // Sprite: scene x - 128, the texture's size with sx applied (w and h ignored).
    cWindow* sprite = Component(kGroup, 10)->AsWindow();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetLayer(), 0);
    ExpectNear(*sprite->GetPosition(), pixelToWorld(72, 100), "sprite position");
    // The 64 x 32 picture with sx="2" becomes 128 x 32; the height keeps its scale because sy is
    // not given.
    ExpectNear(*sprite->GetSize(), pixelSizeToWorld(128, 32), "sprite size");
    EXPECT_FALSE(sprite->IsVisible());
    // Visibility and enabling are separate flags: visible="false" hides the sprite but leaves it
    // enabled.
    EXPECT_TRUE(sprite->IsEnabled());
    EXPECT_FLOAT_EQ(sprite->GetAlpha(), 0.5f);
    EXPECT_EQ(sprite->GetUserFlags(), 7);
    EXPECT_EQ(sprite->GetEventTag(), 107475);
    EXPECT_NE(sprite->GetTexture()->GetD3DTexture(), 0u);

    // Hot link: the component is visible, "visible" is its show flag.
    cHotlink* link = Component(kGroup, 11)->AsHotlink();
    ASSERT_NE(link, nullptr);
    ExpectNear(*link->GetPosition(), pixelToWorld(172, 200), "hot link position");
    ExpectNear(*link->GetSize(), pixelSizeToWorld(40, 20), "hot link size");
    EXPECT_TRUE(link->IsVisible());
    EXPECT_TRUE(link->IsShown());
    EXPECT_FALSE(link->IsEnabled());
    EXPECT_EQ(link->GetEventTag(), -1);

    // "Data/..." is not the data folder: joined to the scene folder.
    cWindow* shared = Component(kGroup, 15)->AsWindow();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetTexture(), scene.GetTextures().Find(L"data/Scene15/Data/shared.png"));
    EXPECT_NE(shared->GetTexture()->GetD3DTexture(), 0u);

    // Mesh inside a grouping element: second layer, its own w and h.
    iGUIComponent* meshComponent = Component(kGroup, 12);
    ASSERT_NE(meshComponent, nullptr);
    cMesh* mesh = meshComponent->AsMesh();
    ASSERT_NE(mesh, nullptr);
    // Layers are counted from 0 by layer elements alone. The Group around the mesh adds nothing,
    // so the mesh is still in layer 1.
    EXPECT_EQ(mesh->GetLayer(), 1);
    EXPECT_EQ(mesh->GetResolution(), 3);
    ExpectNear(*mesh->GetPosition(), pixelToWorld(0, 0), "mesh position");
    ExpectNear(*mesh->GetSize(), pixelSizeToWorld(100, 50), "mesh size");

    // Emitter: region bounding box, alias layer, texture found in data/UI/.
    cEmitter* emitter = Component(kGroup, 13)->AsEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetLayer(), 5);
    // The region spans x 128 to 228 and y 0 to 100, which is screen 0 to 100 both ways after the
    // shift by 128. The third point, (178, 20), lies inside that box and so changes the polygon
    // but not the area.
    const Vec2 a = pixelToWorld(0, 0);
    const Vec2 b = pixelToWorld(100, 100);
    // World y grows upwards while pixel y grows downwards, so the height is top minus bottom to
    // come out positive.
    ExpectNear(emitter->GetAreaSize(), Vec2{b.x - a.x, a.y - b.y}, "emitter area");
    ExpectNear(emitter->GetCentre(), Vec2{(a.x + b.x) / 2, (a.y + b.y) / 2}, "emitter centre");
    EXPECT_TRUE(emitter->HasSpawnPolygon());
    // The start colour in the file has no alpha, and a missing alpha counts as fully opaque.
    EXPECT_FLOAT_EQ(emitter->GetAlphaMultiplier(0), 1.0f);
    EXPECT_NE(FindTexture(L"data/UI/spark.png")->GetD3DTexture(), 0u);

    // Animated sprite with its own frame list, paused, looping.
    cAnimatedWindowUV2* anim = Component(kGroup, 16)->AsAnimatedWindowUV2();
    ASSERT_NE(anim, nullptr);
    // The sprite's own list counts, not the two frames of anim.xml: index 1 with count 2 gives two
    // entries and index 0 one more, 3 in all.
    EXPECT_EQ(anim->GetFrameCount(), 3);
    EXPECT_FLOAT_EQ(anim->GetDuration(), 2.0f);
    ExpectNear(*anim->GetPosition(), pixelToWorld(272, 300), "animated sprite position");

    // Conditions that fail: a 128 x 128 placeholder of the same guid, scaled by sx.
    iGUIComponent* placeholder = Component(kGroup, 17);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetLayer(), 1);
    // The placeholder's 128 x 128 is scaled by sx="2" in width alone, giving 256 x 128.
    ExpectNear(*placeholder->GetSize(), pixelSizeToWorld(256, 128), "placeholder size");
    ExpectNear(*placeholder->GetPosition(), pixelToWorld(372, 300), "placeholder position");
    EXPECT_FLOAT_EQ(placeholder->GetAlpha(), 0.25f);
    EXPECT_TRUE(placeholder->IsVisible());
    // Position, opacity and active="false" are carried over to the placeholder, so code that looks
    // the guid up finds a component in the expected state.
    EXPECT_FALSE(placeholder->IsEnabled());

    // The dictionary, with '^' as line break.
    ASSERT_NE(scene.GetTextTable().Get(L"hello"), nullptr);
    EXPECT_EQ(std::wstring(scene.GetTextTable().Get(L"hello")), L"Hi\nthere");
}

TEST_F(SceneLoaderTest, ZoomerBuildsItsGroupAndPostsThePopupRecord)
{
    TestScene scene;
    scene.Init();

    // The sprite is registered under the zoomer's own guid, 140000, not under the scene's group.
    // Its guid 1 therefore needs to be unique just within the popup.
    iGUIComponent* inPopup = Component(140000, 1);
    ASSERT_NE(inPopup, nullptr);
    EXPECT_EQ(inPopup->GetLayer(), 2);
    EXPECT_NE(inPopup->AsWindow()->GetTexture()->GetD3DTexture(), 0u) << "data/ path taken as written";

    // The zoomer without a guid is ignored: one popup only.
    ASSERT_EQ(m_popups.size(), 1u);
    EXPECT_EQ(guimgr::CountEvents(EVT_SHOW_POPUP), 1);
    const sPopupRecord& r = m_popups[0];
    EXPECT_EQ(r.width, 400);
    EXPECT_EQ(r.height, 300);
    EXPECT_EQ(r.groupId, 140000);
    EXPECT_EQ(r.firstId, 555);
    EXPECT_EQ(r.centreX, 512); // centred by default
    EXPECT_EQ(r.centreY, 384);
    EXPECT_EQ(r.closeButton, 1);
    EXPECT_EQ(r.closeEvent, EVT_ZOOM_CLOSE);
    // The fixture sets neither curtains nor corner decorations, so these are defaults: curtains
    // off, decorations on.
    EXPECT_EQ(r.leftCurtain, 0);
    EXPECT_EQ(r.rightCurtain, 0);
    EXPECT_EQ(r.decorTopLeft, 1);
    EXPECT_EQ(r.decorBottomRight, 1);
    // title_bar="yes" is read as true; without the attribute the value is 0, as the next test
    // shows.
    EXPECT_EQ(r.titleBar, 1);
}

TEST_F(SceneLoaderTest, DefaultZoomerIsTallerThanWideAndCentred)
{
    Write("data/Scene15/scene.mis", R"(<scene><layers><layer><zoomer guid="7"/></layer></layers></scene>)");
    TestScene scene;
    scene.Init();
    ASSERT_EQ(m_popups.size(), 1u);
    // With just a guid given, the popup is 480 wide and 640 high, centred on (512, 384), the
    // middle of a 1024 x 768 area.
    EXPECT_EQ(m_popups[0].width, 480);
    EXPECT_EQ(m_popups[0].height, 640);
    EXPECT_EQ(m_popups[0].centreX, 512);
    EXPECT_EQ(m_popups[0].centreY, 384);
    EXPECT_EQ(m_popups[0].titleBar, 0);
}

TEST_F(SceneLoaderTest, RegionsGiveTheirHitShapes)
{
    Write("data/Scene15/scene.mis", R"(<scene><layers><layer>
      <hotlink guid="1" x="128" y="0" w="100" h="100">
        <region type="polygon"><point x="0" y="0"/><point x="0.1" y="0"/></region></hotlink>
      <hotlink guid="2" x="128" y="0" w="100" h="100">
        <region type="polygon" transform="false"><point x="0" y="0"/><point x="0.1" y="0"/><point x="0.1" y="-0.1"/>
          <point x="0" y="-0.1"/><point x="0.05" y="-0.2"/><point x="128" y="0" units="pixels"/></region></hotlink>
      <hotlink guid="3" x="128" y="0" w="100" h="100">
        <region type="rectangle" units="PIXELS" transform="false" x1="128" y1="0" x2="228" y2="50"/></hotlink>
      <hotlink guid="4" x="128" y="0" w="100" h="100"><region type="Circle" radius="10"/></hotlink>
    </layer></layers></scene>)");
    TestScene scene;
    scene.Init();

    // A polygon needs at least three points; with fewer the component keeps no polygon at all
    // instead of a degenerate one.
    EXPECT_FALSE(Component(kGroup, 1)->HasHitPolygon()) << "two points set no shape";

    const std::vector<Vec2>& six = Component(kGroup, 2)->GetHitPolygon();
    ASSERT_EQ(six.size(), 6u) << "a quad and two appended points";
    // Units can be set for a single point: the last one alone is in pixels, and x="128" less the
    // 128 shift gives screen pixel (0, 0). The other five are taken as world units.
    ExpectNear(six[5], pixelToWorld(0, 0), "pixel point converted");

    iGUIComponent* rect = Component(kGroup, 3);
    ASSERT_TRUE(rect->IsHitRectEnabled());
    // Corners run from (128, 0) to (228, 50) in scene pixels, which is (0, 0) to (100, 50) on
    // screen. "PIXELS" in capitals is accepted as a unit, unlike the region type in the next
    // check.
    ExpectNear({rect->GetHitRect()->left, rect->GetHitRect()->top}, pixelToWorld(0, 0), "rectangle corner 1");
    ExpectNear({rect->GetHitRect()->right, rect->GetHitRect()->bottom}, pixelToWorld(100, 50), "rectangle corner 2");

    EXPECT_FALSE(Component(kGroup, 4)->HasHitPolygon()) << "type names are compared with case";
}

TEST_F(SceneLoaderTest, CropShowsPartOfTheTextureAndPlacesTheSprite)
{
    Write("data/Scene15/scene.mis", R"(<scene><layers><layer>
      <sprite guid="1" x="200" y="100" texture="pic.png"><crop x="216" y="108" w="32" h="16"/></sprite>
    </layer></layers></scene>)");
    TestScene scene;
    scene.Init();
    iGUIComponent* sprite = Component(kGroup, 1);
    ASSERT_NE(sprite, nullptr);
    // Crop x and y are scene coordinates, not offsets into the picture: 216 - 200 and 108 - 100
    // start it 16 pixels in and 8 down. The sprite then takes the crop's size and moves to the
    // crop's corner, so the visible part stays where it was in the whole picture.
    ExpectNear(*sprite->GetSize(), pixelSizeToWorld(32, 16), "cropped size");
    ExpectNear(*sprite->GetPosition(), pixelToWorld(216 - 128, 108), "cropped position");
}

// Crop rectangles are in the picture file's pixels, whatever size the texture has.
TEST_F(SceneLoaderTest, MeshCropSpreadsThatPartOfThePictureOverTheMesh)
{
    WritePng("data/Scene15/odd.png", 100, 50); // a 128 x 64 texture
    Write("data/Scene15/scene.mis", R"(<scene><layers><layer>
      <mesh guid="1" x="200" y="100" w="80" h="40" tesselation="2" texture="odd.png">
        <crop x="210" y="105" w="50" h="20"/></mesh>
      <mesh guid="2" x="200" y="100" w="100" h="50" tesselation="1" texture="odd.png"><crop x="200" y="100"/></mesh>
      <mesh guid="3" x="200" y="100" w="100" h="50" tesselation="1" texture="odd.png"/>
      <sprite guid="4" x="200" y="100" texture="odd.png"><crop x="225" y="100" w="50" h="25"/></sprite>
    </layer></layers></scene>)");
    TestScene scene;
    scene.Init();

    cMesh* mesh = Component(kGroup, 1)->AsMesh();
    ASSERT_NE(mesh, nullptr);
    // The crop starts 210 - 200 = 10 pixels into a picture 100 wide and 105 - 100 = 5 into one 50
    // high, so u and v are both 0.1. Dividing by the texture's 128 x 64 instead would give other
    // values.
    ExpectNear(mesh->GetQuad(0).uv[1], {0.1f, 0.1f}, "top-left of the first cell");
    // The crop covers 50 of 100 and 20 of 50 pixels, 0.5 by 0.4 in uv. With two cells each way,
    // one cell adds 0.25 and 0.2, giving 0.35 and 0.3.
    ExpectNear(mesh->GetQuad(0).uv[2], {0.35f, 0.3f}, "bottom-right of the first cell");
    // Quad 3 is the last of the 2 x 2 cells, so its far corner is the end of the whole crop: 0.1 +
    // 0.5 and 0.1 + 0.4.
    ExpectNear(mesh->GetQuad(3).uv[2], {0.6f, 0.5f}, "bottom-right of the last cell");
    ExpectNear(*mesh->GetPosition(), pixelToWorld(210 - 128, 105), "moved to the crop");
    ExpectNear(*mesh->GetSize(), pixelSizeToWorld(80, 40), "the mesh keeps its size");

    // Without w and h the crop is the mesh's own size from its corner: the whole picture here.
    cMesh* whole = Component(kGroup, 2)->AsMesh();
    ASSERT_NE(whole, nullptr);
    ExpectNear(whole->GetQuad(0).uv[1], {0.0f, 0.0f}, "default crop, top-left");
    ExpectNear(whole->GetQuad(0).uv[2], {1.0f, 1.0f}, "default crop, bottom-right");
    cMesh* plain = Component(kGroup, 3)->AsMesh();
    ASSERT_NE(plain, nullptr);
    ExpectNear(plain->GetQuad(0).uv[2], {1.0f, 1.0f}, "no crop");

    // A sprite shows the same part of the picture, at the scale its whole texture is shown.
    cWindow* sprite = dynamic_cast<cWindow*>(Component(kGroup, 4));
    ASSERT_NE(sprite, nullptr);
    // 225 - 200 = 25 of 100 pixels gives 0.25, and 50 more give 0.75; vertically 25 of 50 pixels
    // end at 0.5.
    ExpectNear(*sprite->GetCornerUV(1), {0.25f, 0.0f}, "sprite crop, top-left");
    ExpectNear(*sprite->GetCornerUV(2), {0.75f, 0.5f}, "sprite crop, bottom-right");
    // A whole sprite is shown at texture size, so the crop grows by the same factor, 128 / 100 and
    // 64 / 50: 50 becomes 64 and 25 becomes 32. The mesh above keeps its own w and h instead.
    ExpectNear(*sprite->GetSize(), pixelSizeToWorld(64, 32), "50 x 25 picture pixels are 64 x 32 texels");
}

TEST_F(SceneLoaderTest, ComponentsAndFlowgraphAreHandedToTheirFactories)
{
    // Stands in for both kinds of scene object and records which element, scene guid and component
    // guid its Init was given.
    struct Probe : iSceneObject {
        bool Init(const tinyxml2::XMLElement* element, int sceneGuid, int guid) override
        {
            seen = std::string(element->Name()) + ":" + std::to_string(sceneGuid) + ":" + std::to_string(guid);
            return true;
        }
        bool OnEvent(int, void*, int) override { return false; }
        std::string seen;
    };
    // Static, so the factory lambda can write to it without capturing anything.
    static std::string graphPath;
    // The factories are static members shared by scenes of every test, so they are set back to
    // null right after Init, before an assertion could end the test early.
    iFrameworkScene::SetGameObjectFactory([]() -> iSceneObject* { return new Probe; });
    iFrameworkScene::SetFlowgraphFactory([](iFrameworkScene&, const char* path) -> iSceneObject* {
        graphPath = path ? path : "<none>";
        return new Probe;
    });
    Write("data/Scene15/scene.mis", R"(<scene><layers><layer>
      <sprite guid="4" texture="pic.png"><components><c/></components></sprite>
      <mesh texture="pic.png" w="10" h="10"><components/></mesh>
      <sprite guid="5" texture="pic.png"/>
      <sprite guid="6"><components/></sprite>
    </layer></layers><flowgraph src="graph.xml"/></scene>)");
    TestScene scene;
    scene.Init();
    iFrameworkScene::SetGameObjectFactory(nullptr);
    iFrameworkScene::SetFlowgraphFactory(nullptr);

    // Two game objects (a sprite without texture loads nothing), then the graph.
    const auto& owned = scene.GetOwnedList();
    // Sprite 4 and the mesh give one object each and the flowgraph is the third. Sprite 5 has no
    // components element and sprite 6 has no texture, so neither adds one.
    ASSERT_EQ(owned.size(), 3u);
    EXPECT_EQ(static_cast<Probe*>(owned[0])->seen, "components:135900:4");
    // The mesh has no guid, and the factory's object is then told -1.
    EXPECT_EQ(static_cast<Probe*>(owned[1])->seen, "components:135900:-1");
    EXPECT_EQ(owned[2], scene.GetGraph());
    // The src attribute is joined to the scene's folder before the flowgraph factory sees it.
    EXPECT_EQ(graphPath, "data/Scene15/graph.xml");
    for (iSceneObject* o : owned)
        EXPECT_EQ(o->GetOwnerScene(), &scene);
    // The objects are also entered for events, the graph included, so both lists have the same
    // length.
    EXPECT_EQ(scene.GetEventList().size(), 3u);
}

TEST_F(SceneLoaderTest, LoadingMakesTheSceneCurrentAndStopClearsIt)
{
    TestScene scene;
    scene.Init();
    EXPECT_EQ(GetCurrentScene(), &scene);
    scene.Stop();
    EXPECT_EQ(GetCurrentScene(), nullptr);
    scene.Start();
    EXPECT_EQ(GetCurrentScene(), &scene);
    // Loading, stopping and starting together give a single state change event.
    EXPECT_EQ(guimgr::CountEvents(EVT_SCENE_STATE_CHANGED), 1);
    EXPECT_EQ(guimgr::Events().back().param, 2);
}

TEST_F(SceneLoaderTest, ReleaseRemovesGroupTexturesAndTexts)
{
    TestScene scene;
    scene.Init();
    // Without textures before the release, the zero count after it would prove nothing.
    ASSERT_GT(scene.GetTextures().GetCount(), 0);
    scene.Release();
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);
    EXPECT_EQ(scene.GetTextures().GetCount(), 0);
    EXPECT_EQ(scene.GetTextTable().GetCount(), 0);
    // Entered again: built anew.
    scene.Init();
    EXPECT_NE(Gui().FindGroup(kGroup), nullptr);
    // One entry again, not two: the second load fills an emptied table.
    EXPECT_EQ(scene.GetTextTable().GetCount(), 1);
}

// Files that are broken in every way the data could be: the scene stays usable and nothing
// crashes (this suite also runs under the sanitizers).
TEST_F(SceneLoaderTest, BrokenSceneFilesLoadWithoutCrash)
{
    std::string deep;
    // Nesting of 90 levels with a sprite at the bottom is the deep case from which no error is
    // demanded; the 200 levels below must be reported.
    for (int i = 0; i < 90; ++i)
        deep += "<g>";
    deep += R"(<sprite texture="pic.png"/>)";
    for (int i = 0; i < 90; ++i)
        deep += "</g>";
    std::string tooDeep;
    for (int i = 0; i < 200; ++i)
        tooDeep += "<g>";
    for (int i = 0; i < 200; ++i)
        tooDeep += "</g>";

    struct Case {
        const char* name;
        std::string text;
        // Checked in one direction: true demands at least one error line, while false does not
        // demand a silent log.
        bool reported; // an "iScene" error line is expected
    };
    const Case cases[] = {
        {"missing file", "", true},
        {"empty file", "\n", true},
        {"truncated", R"(<scene><layers><layer><sprite texture=")", true},
        {"wrong root", R"(<notscene><layers/></notscene>)", true},
        {"not xml", "\x01\x02garbage", true},
        {"wrong kinds", R"(<scene dictionary=""><layers><layer><layers/><zoomer/><texture/><sprite/><mesh/>
           <emitter/><hotlink/><video/><layer/><sprite frames="x.xml"/></layer><notalayer/></layers>
           <states><state/><state name="s"><item/></state></states><flowgraph/></scene>)",
         true},
        {"huge numbers", R"(<scene><layers><layer>
           <sprite guid="99999999999" x="99999999999" y="-99999999999" sx="1e39" sy="-1e39" texture="pic.png">
             <crop x="1e30" y="-1e30" w="1e38" h="3e38"/><region type="circle" units="pixels" radius="1e38"/></sprite>
           <sprite x="-2147483648" texture="pic.png" sx="0"><crop w="5" h="5"/></sprite>
           <mesh x="-2147483648" y="2147483647" w="2147483647" h="-2147483648" tesselation="2147483647"
                 texture="pic.png"><crop x="-2147483648" w="2147483647"/></mesh>
           <mesh tesselation="-5" texture="pic.png"/>
           <hotlink x="2147483647" w="2147483647" h="2147483647"><region type="box" units="pixels" x="3e38" w="3e38"/></hotlink>
           <emitter texture="pic.png" x="2147483647" w="2147483647" maxSpriteBufferSize="2147483647"
                    particlesPerSecond="2147483647" particlesPerSecondOnIgnition="-2147483648"
                    cloneParticleCount="2147483647" minTime="nan" maxTime="inf"/>
           <zoomer guid="5" w="-2147483648" h="2147483647" x="2147483647" y="-2147483648"/>
           <sprite texture="anim.png" frames="anim.xml"><frames duration="-1e39">
             <frame index="2147483647" count="2147483647"/><frame index="-5" count="2147483647"/></frames></sprite>
           </layer></layers></scene>)",
         false},
        {"missing textures", R"(<scene dictionary="nope.txt"><layers><layer>
           <sprite texture="nope.png" perpixel="yes"/><mesh texture="nope.png"/>
           <sprite texture="nope.png" frames="nope.xml"/><emitter texture="nope.png"/><emitter/>
           <texture path="data/nope.png"/></layer></layers></scene>)",
         true},
        {"deep grouping", "<scene><layers><layer>" + deep + "</layer></layers></scene>", false},
        {"too deep", "<scene><layers><layer>" + tooDeep + "</layer></layers></scene>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so errors of an earlier case cannot satisfy a later one.
        LogCapture log;
        // An empty text would still create a file, so this case has to remove it; that is why it
        // is picked out by name.
        if (std::string(c.name) == "missing file")
            std::filesystem::remove(m_dir / "data/Scene15/scene.mis");
        else
            Write("data/Scene15/scene.mis", c.text);
        // The file has just been removed or rewritten, so path lookups remembered from the
        // previous case must not be used for this one.
        plat::ClearDataPathCache();
        {
            // The inner block destroys the scene before the log is examined, so errors from its
            // destruction are counted as well.
            TestScene scene;
            scene.Init();
            scene.Start();
            scene.Update();
            // A state named "s" is defined in the "wrong kinds" case; for the other files this
            // asks for a state that does not exist.
            scene.ApplyState("s");
            scene.Stop();
            scene.Release();
        }
        if (c.reported) {
            EXPECT_GE(log.ErrorsFrom("iScene"), 1);
        }
        // One GUI update after the scene is gone, which would run into any component left behind
        // with dangling data.
        Gui().Update();
    }
}

TEST_F(SceneLoaderTest, PointsAndSizesReadInWorldUnitsOrScenePixels)
{
    tinyxml2::XMLDocument doc;
    doc.Parse(R"(<r><p x="0.25" y="-0.5"/><p x="228.9" y="100.7" screen="yes"/><p/>
                 <s width="0.5" height="0.25"/><s width="66.9" height="20" screen="true"/></r>)");
    const tinyxml2::XMLElement* p1 = doc.RootElement()->FirstChildElement("p");
    const tinyxml2::XMLElement* p2 = p1->NextSiblingElement("p");
    const tinyxml2::XMLElement* p3 = p2->NextSiblingElement("p");
    const tinyxml2::XMLElement* s1 = doc.RootElement()->FirstChildElement("s");
    const tinyxml2::XMLElement* s2 = s1->NextSiblingElement("s");
    TestScene scene;
    // The fallback is used for a null element alone. An element without attributes, as p3 below,
    // gives (0, 0) and not the fallback.
    ExpectNear(scene.ReadPoint(nullptr, {7, 8}), {7, 8}, "null element");
    ExpectNear(scene.ReadPoint(p1, {}), {0.25f, -0.5f}, "world point");
    // 228.9 and 100.7 are cut to 228 and 100 first, then the 128 shift gives screen pixel (100,
    // 100).
    ExpectNear(scene.ReadPoint(p2, {}), pixelToWorld(100, 100), "scene pixels, truncated");
    ExpectNear(scene.ReadPoint(p3, {7, 8}), {0, 0}, "no attributes");
    ExpectNear(scene.ReadSize(s1, {}), {0.5f, 0.25f}, "world size");
    // Sizes are truncated as well, 66.9 to 66, but not shifted by 128, since that offset applies
    // to positions.
    ExpectNear(scene.ReadSize(s2, {}), pixelSizeToWorld(66, 20), "pixel size");

    int x = 0;
    int y = 0;
    // The world grid sits on pixel centres: a point half a pixel on lands on the whole pixel.
    ToScreenPoint(pixelToWorldF(172.5f, 99.5f), x, y);
    // The way back adds the 128 again: 172.5 + 128 = 300.5, which lands on 300, and 99.5 on 99.
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 99);
    EXPECT_EQ(ToScreenY(pixelToWorldF(0.0f, 123.9f).y), 123);
    ExpectNear(ToScenePointF(228.9f, -3.7f), ToScenePoint(228, -3), "truncated toward zero");
    // INT_MIN - 128 does not fit in an int, so the shift must not be done in int arithmetic. In
    // float a difference of 128 at that size rounds away, so the expected value leaves it out.
    ExpectNear(ToScenePoint(INT_MIN, 0), pixelToWorldF(static_cast<float>(INT_MIN), 0.0f), "no overflow");
    EXPECT_EQ(SceneNumberToTravelEvent(42), 110062) << "without the scene table: scene 1's event";
}
