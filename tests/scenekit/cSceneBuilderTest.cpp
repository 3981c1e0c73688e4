/*
 * Runs a scene builder against real files in a temporary game folder and checks the windows,
 * textures, sounds and events that come out. SetUp writes the pictures and an atlas, makes that
 * folder the current directory and creates the builder with 100 as its first running id, from
 * which the expected ids are counted. Adds that name an id of their own leave the running id
 * alone. The later tests cover the builder's posted records, flying and cropping, and the free
 * helpers for hints, hidden slots, point comparison and dragging.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/state/sPopupRecord.h"
#include "game/state/cHintTarget.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/DataPath.h"
#include "platform/os/Mouse.h"
#include "support/ImageTestFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"
#include "support/VorbisTestFile.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

using namespace guimgr;

namespace {

constexpr int kGroup = 136900; // scene 16
constexpr float kNear = 1e-5f;

// Widens each byte by itself, which is right only for ASCII text.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

void ExpectVec(const Vec2& v, float x, float y)
{
    EXPECT_NEAR(v.x, x, kNear);
    EXPECT_NEAR(v.y, y, kNear);
}

// Scene 16's builder over a scene folder of small picture, atlas, sound and video files.
class cSceneBuilderTest : public GuiManagerGfxTest {
protected:
    // The order matters: the folder has to exist before it can become the current directory, and
    // the path cache is cleared after the change so that no path resolved under the old directory
    // is used again.
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        Gui().AddGroup(kGroup);
        Gui().ShowGroup(kGroup);
        // The crop height is reached through a static call and so is not tied to one builder;
        // without the reset a test could measure against a window of an earlier one.
        cSceneBuilder::ResetCropHeight();
        // "game" in the temp folder is the game folder: the builder's paths are data paths.
        std::filesystem::create_directories(m_dir.Path() / "game");
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path() / "game");
        plat::ClearDataPathCache();
        m_folder = L"scene16/";
        WritePng("rock.png", 64, 32);
        WritePng("key.png", 32, 16);
        WritePng("piece.png", 40, 20);
        WritePng("piece_hl.png", 40, 20);
        WritePng("sheet.png", 64, 32);
        std::string xml = "<root>\n";
        // Four frames of 16 by 32 lie side by side and fill the 64 pixel width of sheet.png; frame
        // 2, for instance, gets the rect 32,0,16,32.
        for (int i = 0; i < 4; ++i)
            xml += "<frame index=\"" + std::to_string(i) + "\" rect=\"" + std::to_string(i * 16) +
                   ",0,16,32\" origsize=\"16,32\" cut_offset=\"0,0\"/>\n";
        xml += "</root>\n";
        m_dir.Write("game/scene16/sheet.xml", xml);
        m_builder = std::make_unique<cSceneBuilder>(kGroup, 16, 100, 0, m_folder.c_str(), &m_textures, nullptr);
    }

    // The builder holds a pointer to m_textures, so it goes before the textures are released. The
    // old current directory comes back here, before m_dir is destroyed with the fixture, because
    // Windows does not remove a directory that a process is working in.
    void TearDown() override
    {
        m_builder.reset();
        Clean();
        m_textures.ReleaseAll();
        std::filesystem::current_path(m_previous);
        plat::ClearDataPathCache();
        GuiManagerGfxTest::TearDown();
    }

    // One flat colour is enough, since the tests look at sizes and names and not at pixels.
    void WritePng(const std::string& name, int w, int h)
    {
        plat::CpuImage image = plat::CpuImage::Make(w, h);
        image.Fill(0xFF80C040u);
        m_dir.Write("game/scene16/" + name, testsupport::AsString(testsupport::MakePng(image)));
    }

    // Dereferences the lookup without a check, so it relies on the AddGroup call in SetUp.
    cGUIMenu& Group() { return *Gui().FindGroup(kGroup); }

    TempDir m_dir;
    std::filesystem::path m_previous;
    std::wstring m_folder;
    cTextureGroup m_textures;
    std::unique_ptr<cSceneBuilder> m_builder;
};

// Follows the running id through several kinds of add: 100 and 101 for the two rocks, then
// SkipIds(5) moves the next id from 102 to 107, the missing picture takes 108 and the mesh 109.
// That makes five components, because a missing file uses up an id and a window like any other.
TEST_F(cSceneBuilderTest, ImagesTakeRunningIdsLayerPathNamedTexturesAndTheirSizes)
{
    cWindow* rock = m_builder->AddImage(L"rock.png", {0.1f, 0.2f});
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->GetId(), 100);
    EXPECT_EQ(rock->GetLayer(), 0);
    const std::wstring path = m_folder + L"rock.png";
    EXPECT_EQ(rock->GetTexture(), FindTexture(path.c_str()));
    EXPECT_NE(rock->GetTexture(), &GetNullTexture());
    // Sizes are worked out with the engine's own conversion, so the check holds at whatever scale
    // that uses.
    const Vec2 world = textureWorldSize(64.0f, 32.0f);
    ExpectVec(*rock->GetSize(), world.x, world.y);
    ExpectVec(*rock->GetPosition(), 0.1f, 0.2f);

    // The tag set here turns up as the layer of the windows added after it.
    m_builder->SetTag(3);
    cWindow* again = m_builder->AddImageCentred(L"rock.png", {0.0f, 0.0f});
    EXPECT_EQ(again->GetId(), 101);
    EXPECT_EQ(again->GetLayer(), 3);
    EXPECT_EQ(m_textures.GetCount(), 1) << "a name already in the group is not loaded twice";
    ExpectVec(again->GetCentre(), 0.0f, 0.0f);

    m_builder->SkipIds(5);
    // The size comes from the 100 by 50 pixels asked for and not from the picture, which is 32 by
    // 16.
    cWindow* sized = m_builder->AddBlendedImageSized(L"key.png", {-0.2f, 0.1f}, 100, 50);
    EXPECT_EQ(sized->GetId(), 107);
    const Vec2 px = pixelSizeToWorld(100, 50);
    ExpectVec(*sized->GetSize(), px.x, px.y);
    const cSpriteQuad& q = sized->GetRecord();
    EXPECT_EQ(q.addressMode, 3);
    EXPECT_EQ(q.srcBlend, 5);
    EXPECT_EQ(q.destBlend, 2);
    EXPECT_EQ(q.filter, 2);

    // A missing file still gives a window, of the null texture's size.
    cWindow* missing = m_builder->AddImage(L"nothing.png", {0.0f, 0.0f});
    EXPECT_EQ(missing->GetId(), 108);
    ExpectVec(*missing->GetSize(), 0.1f, 0.1f);
    EXPECT_EQ(m_builder->GetFolder(), m_folder) << "the folder is kept as it was after every add";

    cMesh* mesh = m_builder->AddMeshCentred(L"rock.png", {0.3f, -0.1f}, 128, 64, 4);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetId(), 109);
    EXPECT_EQ(mesh->GetResolution(), 4);
    ExpectVec(mesh->GetCentre(), 0.3f, -0.1f);
    EXPECT_EQ(Group().GetComponentCount(), 5);
}

TEST_F(cSceneBuilderTest, PathsLongerThanTheOldBufferStillLoad)
{
    // With its extension the name is 64 characters long, and the folder in front makes it 72.
    const std::string name(60, 'p');
    WritePng(name + ".png", 8, 8);
    cWindow* w = m_builder->AddImage(Wide(name + ".png").c_str(), {0.0f, 0.0f});
    EXPECT_NE(w->GetTexture(), &GetNullTexture());
}

TEST_F(cSceneBuilderTest, PathsLeavingTheGameFolderAreRefusedWithAnErrorLine)
{
    // The outside files are real and readable, so a null texture below can only come from the
    // refusal and not from a file that is missing. They lie two levels above scene16, which is
    // where ../../ leads.
    plat::CpuImage image = plat::CpuImage::Make(16, 16);
    image.Fill(0xFF102030u);
    m_dir.Write("outside.png", testsupport::AsString(testsupport::MakePng(image)));
    m_dir.Write("outside.xml", R"(<root><frame rect="0,0,8,8" origsize="8,8"/></root>)");
    testsupport::TheoraClipSpec clip;
    clip.frames = 2;
    m_dir.Write("outside.ogv", testsupport::MakeTheoraClip(clip));
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);

    // The trailing slash is needed because the folder is put directly in front of the file name.
    const std::wstring absolute = Wide(m_dir.Path().string()) + L"/";
    cSceneBuilder outsideFolder(kGroup, 16, 300, 0, absolute.c_str(), &m_textures, nullptr);
    struct Case {
        const char* name;
        std::function<const cTexture*()> add;
    };
    // Each entry tries one way out of the game folder and returns the texture that ended up on
    // show. The picture, mesh and atlas entries dereference the result at once, so a refused add
    // still has to return a window. The two atlas entries split the check: one has a bad picture
    // with a good atlas file, the other the reverse.
    const Case cases[] = {
        {"image", [&] { return m_builder->AddImage(L"../../outside.png", {0.0f, 0.0f})->GetTexture(); }},
        {"mesh", [&] { return m_builder->AddMesh(L"../../outside.png", {0.0f, 0.0f}, 8, 8, 2)->GetTexture(); }},
        {"atlas picture",
         [&] { return m_builder->AddAtlasAnimation(L"../../outside.png", L"sheet.xml", 1.0f, {})->GetTexture(); }},
        {"atlas file",
         [&] { return m_builder->AddAtlasAnimation(L"sheet.png", L"../../outside.xml", 1.0f, {})->GetTexture(); }},
        {"absolute folder", [&] { return outsideFolder.AddImage(L"outside.png", {0.0f, 0.0f})->GetTexture(); }},
        {"video",
         [&]() -> const cTexture* {
             cLibtheoraPlayer* player =
                 m_builder->AddVideo({250, 42, nullptr, L"../../outside.ogv", L"refused_video", {}, false});
             const bool loaded = player && player->IsLoaded();
             if (player) {
                 // The dialogue table is told to forget the player before the player is released;
                 // otherwise its binding would keep pointing at a released object.
                 cNPCDialogs::Instance().ForgetVideo(player);
                 resourceManager::Instance().Release(player);
             }
             return loaded ? FindTexture(L"refused_video") : &GetNullTexture();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that the count of one error line belongs to that case
        // alone.
        LogCapture log;
        const cTexture* shown = c.add();
        EXPECT_TRUE(!shown || shown == &GetNullTexture());
        EXPECT_EQ(log.ErrorsFrom("cSceneBuilder"), 1);
        EXPECT_NE(log.Text().find("outside the game folder refused"), std::string::npos);
    }
    // Textures are named by their path, so a refused picture that had still been registered would
    // be found here by its name.
    for (int i = 0; i < m_textures.GetCount(); ++i)
        EXPECT_EQ(std::wstring(m_textures.GetAt(i)->GetName()).find(L"outside"), std::wstring::npos);
}

TEST_F(cSceneBuilderTest, AnAtlasAnimationPlaysTheAtlasOfTheFolder)
{
    m_builder->SetTag(2);
    cAnimatedWindowUV2* anim = m_builder->AddAtlasAnimationCentred(L"sheet.png", L"sheet.xml", 0.8f, {0.2f, 0.1f});
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetId(), 100);
    EXPECT_EQ(anim->GetLayer(), 2);
    ASSERT_NE(anim->GetAtlas(), nullptr);
    EXPECT_EQ(anim->GetFrameCount(), 4);
    EXPECT_FLOAT_EQ(anim->GetDuration(), 0.8f);
    // The window takes the size of one 16 by 32 frame, not of the 64 by 32 sheet.
    const Vec2 cell = textureWorldSize(16.0f, 32.0f);
    ExpectVec(*anim->GetSize(), cell.x, cell.y);
    ExpectVec(anim->GetCentre(), 0.2f, 0.1f);
    EXPECT_EQ(m_builder->GetNextId(), 101);
}

TEST_F(cSceneBuilderTest, ASparklingPickUpMakesItsWindowItsSparkleWindowAndPostsTheSparkle)
{
    cSparkleInfo sparkle;
    // Zero on purpose, to show that the builder itself writes the 4.0 checked below.
    sparkle.period = 0.0f;
    m_builder->SetTag(4);
    cWindow* key = m_builder->AddSparklingPickUpCentred({500012, L"key.png", &sparkle, {0.25f, -0.1f}, 7001});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Group().GetComponentCount(), 2);
    EXPECT_EQ(key->GetId(), 500012);
    EXPECT_EQ(key->GetLayer(), 4);
    ExpectVec(key->GetCentre(), 0.25f, -0.1f);
    EXPECT_EQ(key->GetState().clickEvent, 7001);
    EXPECT_EQ(key->GetState().hoverEvent, EVT_CURSOR_HAND);
    EXPECT_EQ(key->GetState().dragOverEvent, EVT_CURSOR_HAND);
    EXPECT_EQ(m_builder->GetNextId(), 100) << "the running id is not used";

    // The sparkle's window has the pick-up's id plus 1000: 500012 gives 501012. It stays on layer
    // 0 with no size, although the tag has put the pick-up on layer 4.
    iGUIComponent* glint = Group().GetComponent(501012);
    ASSERT_NE(glint, key);
    EXPECT_EQ(glint->GetLayer(), 0);
    ExpectVec(*glint->GetSize(), 0.0f, 0.0f);

    ASSERT_EQ(CountEvents(EVT_SHOW_SPARKLE), 1);
    EXPECT_EQ(Events().back().data, &sparkle);
    EXPECT_EQ(Events().back().param, -1);
    EXPECT_FLOAT_EQ(sparkle.period, 4.0f);
    // No point was given, so the sparkle sits at the centre of the pick-up.
    EXPECT_NEAR(sparkle.x, 0.25f, kNear);
    EXPECT_NEAR(sparkle.y, -0.1f, kNear);
    EXPECT_EQ(sparkle.associationType, 1);
    EXPECT_EQ(sparkle.target, key);
    EXPECT_EQ(sparkle.sparkleWindow, glint);

    // With a point of its own, and restarted for a window that exists already.
    cSparkleInfo other;
    // Here 0.5, 0.4 is the sparkle's point and the braces hold the window's place; the point wins
    // over the window's centre.
    m_builder->AddSparklingPickUpWithPoint({500013, L"key.png", &other, 0.5f, 0.4f, {0.0f, 0.0f}, 7002});
    EXPECT_FLOAT_EQ(other.x, 0.5f);
    EXPECT_FLOAT_EQ(other.y, 0.4f);
    cSparkleInfo third;
    // Finds its window by id alone, which is why the target is the key added first. The count of
    // three is one event for each sparkle started.
    m_builder->StartSparkleAt(&third, -0.3f, 0.2f, 500012);
    EXPECT_EQ(third.target, key);
    EXPECT_FLOAT_EQ(third.x, -0.3f);
    EXPECT_EQ(CountEvents(EVT_SHOW_SPARKLE), 3);
}

TEST_F(cSceneBuilderTest, HotlinksAndPiecesGetTheirIdsEventsAndStates)
{
    // The fields are the id, the alpha, the width and height, one event used for both hovering and
    // dragging over, and the position.
    cHotlink* link = m_builder->AddHotlink({300, 0.4f, 0.2f, 0.1f, 107030, -0.1f, 0.3f});
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetId(), 300);
    EXPECT_TRUE(link->IsShown());
    EXPECT_FLOAT_EQ(link->GetAlpha(), 0.4f);
    ExpectVec(*link->GetPosition(), -0.1f, 0.3f);
    ExpectVec(*link->GetSize(), 0.2f, 0.1f);
    EXPECT_EQ(link->GetState().hoverEvent, 107030);
    EXPECT_EQ(link->GetState().dragOverEvent, 107030);
    EXPECT_EQ(m_builder->GetNextId(), 100);

    // One call makes two windows and uses two running ids: 100 for the piece and 101 for its
    // highlight. The highlight shares the piece's centre and begins both hidden and disabled.
    cWindow* piece = m_builder->AddPieceWithHighlight(L"piece.png", L"piece_hl.png", 7100, {0.1f, 0.1f});
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetId(), 100);
    EXPECT_TRUE(piece->IsPixelHitTest());
    EXPECT_EQ(piece->GetState().pressEvent, 7100);
    EXPECT_EQ(piece->GetState().hoverEvent, EVT_CURSOR_HAND);
    iGUIComponent* highlight = Group().GetComponent(101);
    ASSERT_NE(highlight, piece);
    EXPECT_FALSE(highlight->IsVisible());
    EXPECT_FALSE(highlight->IsEnabled());
    ExpectVec(highlight->GetCentre(), 0.1f, 0.1f);
    EXPECT_EQ(highlight->AsWindow()->GetRecord().filter, 2);
    EXPECT_EQ(m_builder->GetNextId(), 102);
}

TEST_F(cSceneBuilderTest, AVideoGetsItsTextureWindowAndPlayer)
{
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
    testsupport::TheoraClipSpec spec;
    spec.width = 48;
    spec.height = 32;
    spec.frames = 3;
    m_dir.Write("game/scene16/talk.ogv", testsupport::MakeTheoraClip(spec));

    // 250 is the id of the window and 42 that of the dialogue, so the player is found again
    // through FindBinding(42). The texture is registered under the name talk_video, not under the
    // file name.
    cLibtheoraPlayer* player =
        m_builder->AddVideo({250, 42, nullptr, L"talk.ogv", L"talk_video", {-0.3f, 0.2f}, false});
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsLoaded());
    cTexture* texture = FindTexture(L"talk_video");
    EXPECT_NE(texture, &GetNullTexture());
    iGUIComponent* w = Group().GetComponent(250);
    ASSERT_NE(w->AsWindow(), nullptr);
    EXPECT_EQ(w->AsWindow()->GetTexture(), texture);
    EXPECT_TRUE(w->IsPixelHitTest());
    EXPECT_EQ(w->AsWindow()->GetRecord().filter, 2);
    ExpectVec(*w->GetPosition(), -0.3f, 0.2f);
    const Vec2 size = texture->GetWorldSize();
    ExpectVec(*w->GetSize(), size.x, size.y);
    // It plays as the dialogue of its id, in this group, through this player and window.
    const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(42);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->groupId, Group().GetId());
    EXPECT_EQ(binding->video, player);
    EXPECT_EQ(binding->window, w);
    // As in the refusal test, the binding goes before the player it points to.
    cNPCDialogs::Instance().ForgetVideo(player);
    resourceManager::Instance().Release(player);
}

TEST_F(cSceneBuilderTest, AVideoWithoutAVideoFileLoadsOnlyTheSound)
{
    // The output is chosen before the engine starts and set back to Device only after the sound is
    // closed. The setting is global, so leaving it on Manual would carry over into later tests.
    plat::sound::SetOutput(plat::sound::Output::Manual);
    cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
    testsupport::VorbisSpec spec;
    spec.frames = 4410;
    m_dir.Write("game/scene16/voice.ogg", testsupport::MakeVorbis(spec));

    // Without a video name there is no player and no window, hence the null result and the empty
    // group. The sound is still loaded, under the dialogue id 42 and not the window id 250.
    EXPECT_EQ(m_builder->AddVideo({250, 42, L"voice.ogg", nullptr, L"talk_video", {0.0f, 0.0f}, false}), nullptr);
    EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(42));
    EXPECT_EQ(Group().GetComponentCount(), 0);

    cSoundEngine::Destroy();
    plat::sound::Close();
    plat::sound::SetOutput(plat::sound::Output::Device);
}

TEST_F(cSceneBuilderTest, PopupsHintsAndZoomsPostTheirRecords)
{
    sPopupRecord seen;
    cHintTarget hint;
    int zoom[2] = {0, 0};
    // The event id decides what the untyped data pointer is cast to. Each payload is copied while
    // the event is being handled, so the checks do not depend on how long the sender keeps its
    // record.
    OnEvent() = [&](int id, void* data, int) {
        if (id == EVT_SHOW_POPUP)
            seen = *static_cast<sPopupRecord*>(data);
        if (id == EVT_HINT_SHOW_POS_KEEP)
            hint = *static_cast<cHintTarget*>(data);
        if (id == EVT_OPEN_ZOOM) {
            zoom[0] = static_cast<int*>(data)[0];
            zoom[1] = static_cast<int*>(data)[1];
        }
    };
    m_builder->PostPopupWindow(530, 550, 299, 510, 310, EVT_ZOOM_CLOSE);
    EXPECT_EQ(seen.width, 530);
    EXPECT_EQ(seen.height, 550);
    EXPECT_EQ(seen.groupId, kGroup);
    EXPECT_EQ(seen.firstId, 299);
    EXPECT_EQ(seen.centreX, 510);
    EXPECT_EQ(seen.centreY, 310);
    EXPECT_EQ(seen.closeButton, 1);
    EXPECT_EQ(seen.closeEvent, EVT_ZOOM_CLOSE);
    EXPECT_EQ(seen.leftCurtain + seen.rightCurtain + seen.titleBar, 0);
    EXPECT_EQ(seen.decorTopLeft + seen.decorBottomRight, 2);

    PostHintTarget(EVT_HINT_SHOW_POS_KEEP, 0.3f, -0.2f);
    EXPECT_EQ(hint.kind, 1);
    EXPECT_FLOAT_EQ(hint.x, 0.3f);
    EXPECT_FLOAT_EQ(hint.y, -0.2f);
    EXPECT_EQ(hint.last, -1);

    // The zoom event carries two ints, the group and -1.
    m_builder->OpenAsZoom();
    EXPECT_EQ(zoom[0], kGroup);
    EXPECT_EQ(zoom[1], -1);
}

TEST_F(cSceneBuilderTest, HiddenListSlotsAndNearlyEqualPoints)
{
    // Ten windows with the ids 0 to 9 stand in for the list; 3 and 7 are hidden, so the count is
    // 2.
    Gui().AddGroup(103178);
    for (int id = 0; id < 10; ++id) {
        cWindow* w = Gui().AddWindow(103178);
        w->Init(0, id, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        w->SetVisible(id != 3 && id != 7);
    }
    EXPECT_EQ(CountHiddenHOListSlots(), 2);

    struct Case {
        float x2, y2;
        bool equal;
    };
    // With a tolerance of 0.055, a gap of 0.05 in x still counts as equal, while 0.06 upwards in y
    // or 0.06 downwards in x does not.
    for (const Case& c : {Case{0.1f, 0.1f, true}, Case{0.15f, 0.1f, true}, Case{0.1f, 0.16f, false},
                          Case{0.04f, 0.1f, false}})
        EXPECT_EQ(NearlyEqualPoints(0.1f, 0.1f, c.x2, c.y2, 0.055f), c.equal) << c.x2 << "," << c.y2;
}

TEST_F(cSceneBuilderTest, FlyingAndCroppingWindows)
{
    cWindow* key = m_builder->AddImageCentred(L"key.png", {0.0f, 0.0f});
    // The way to 0.3, 0.4 is 0.5 long and takes 0.5 s per unit, so the flight lasts 0.25 s. The
    // two steps add up to 0.251 s, just past the end. The closing event is pending from the start
    // and carries the window as its data.
    m_builder->FlyWindowTo({100, 0.3f, 0.4f, 7200});
    EXPECT_TRUE(cEventQueue::Instance().IsPending(7200));
    Step(0.125); // half of 0.5 x 0.5 s
    EXPECT_GT(key->GetCentre().x, 0.0f);
    EXPECT_LT(key->GetCentre().x, 0.3f);
    Step(0.126);
    ExpectVec(key->GetCentre(), 0.3f, 0.4f);
    ASSERT_EQ(CountEvents(7200), 1);
    EXPECT_EQ(Events().back().data, key);

    // Cropping measures against the first height it ever saw.
    const float h = key->GetSize()->y;
    // The two calls show what adds up: the height loses another four pixels each time, while the
    // corner's v stays at one cut's share of the first height.
    m_builder->CropWindowHeight(100, 4);
    const float cut = pixelSizeToWorld(0, 4).y;
    EXPECT_NEAR(key->GetSize()->y, h - cut, kNear);
    EXPECT_NEAR(key->GetCornerUV(0)->y, 1.0f - cut / h, kNear);
    EXPECT_NEAR(key->GetCornerUV(2)->x, 1.0f, kNear);
    m_builder->CropWindowHeight(100, 4);
    EXPECT_NEAR(key->GetSize()->y, h - 2.0f * cut, kNear);
    EXPECT_NEAR(key->GetCornerUV(0)->y, 1.0f - cut / h, kNear);
}

TEST_F(cSceneBuilderTest, DraggingEndsBelowTheInventoryLineWhoseHeightDependsOnX)
{
    cWindow* w = Gui().AddWindow(kGroup);
    w->Init(0, 1, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
    struct Case {
        Vec2 mouse;
        bool ends;
    };
    // At y -0.32 the drag goes on in the middle but ends at x 0.5 and -0.6, so the line is higher
    // towards the sides; in the middle it lies between -0.32 and -0.35.
    for (const Case& c : {Case{{0.5f, -0.32f}, true}, Case{{0.0f, -0.32f}, false}, Case{{0.0f, -0.35f}, true},
                          Case{{-0.6f, -0.32f}, true}, Case{{-0.5f, -0.30f}, false}}) {
        SCOPED_TRACE(testing::Message() << c.mouse.x << "," << c.mouse.y);
        const Vec2 screen = worldToScreen(c.mouse);
        const cScreenGeometry& g = cScreenGeometry::Get();
        // Works backwards from the wanted world point to a desktop pixel by adding the corner of
        // the client area. The lambda refers to locals of this loop round, so every round installs
        // a new source and the last one is removed after the loop.
        plat::SetCursorPosSource([&] {
            return plat::ScreenPoint{static_cast<int>(std::lround(screen.x)) + g.clientArea.left,
                                     static_cast<int>(std::lround(screen.y)) + g.clientArea.top};
        });
        // Rounding to whole pixels shifts the point a little, hence the 0.003 tolerance. The exact
        // checks below use this value read back, not the one in the table.
        const Vec2 mouse = getMouseWorldPos();
        ASSERT_NEAR(mouse.x, c.mouse.x, 0.003f);
        ASSERT_NEAR(mouse.y, c.mouse.y, 0.003f);
        Events().clear();
        // A place that no case would drag the window to, so an unmoved window can be told from a
        // moved one.
        w->SetCentre({0.9f, 0.9f});
        // The offsets are added to the mouse position to give the window's centre; 77 comes back
        // as the param of the mouse-up event that ends the drag.
        DragWindowWithMouse(77, w, 0.01f, 0.02f);
        if (c.ends) {
            ASSERT_EQ(CountEvents(EVT_MOUSE_LEFT_UP), 1);
            EXPECT_EQ(Events().back().param, 77);
            EXPECT_NEAR(w->GetCentre().x, 0.9f, 1e-6f) << "the window stays";
        } else {
            EXPECT_EQ(CountEvents(EVT_MOUSE_LEFT_UP), 0);
            EXPECT_NEAR(w->GetCentre().x, mouse.x + 0.01f, 1e-6f);
            EXPECT_NEAR(w->GetCentre().y, mouse.y + 0.02f, 1e-6f);
        }
    }
    plat::SetCursorPosSource(nullptr);
}

} // namespace
