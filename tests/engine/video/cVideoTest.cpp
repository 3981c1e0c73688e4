/*
 * Drives cVideo from its settings through Create or Load, Play and Release against small generated
 * Theora clips, and checks what each step leaves in the GUI group, the texture, the player and the
 * event queue. Time is fake: it moves only when a test advances m_clock, usually through Frame,
 * which then updates the video and after it the GUI manager that delivers the end-of-clip event.
 * The resource manager, the event queue and the shared Theora manager are global, so several tests
 * also check that they drop back after a release.
 */
#include "VideoPlayerTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/video/cVideo.h"

#include <functional>
#include <ostream>

using testsupport::TheoraClipSpec;
using namespace videoplayertest;

namespace {

constexpr int kGroup = 4242;

// Videos in a GUI group, with the event queue and the GUI manager on the fake clock.
class VideoTest : public VideoPlayerTest {
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        cGUIManager::Reset();
        ASSERT_NE(Gui().AddGroup(kGroup), nullptr);
    }
    void TearDown() override { cGUIManager::Reset(); }

    cGUIManager& Gui() { return *cGUIManager::Instance(); }

    // One logic update: the player, then the GUI manager (tweens, delayed events).
    void Frame(cVideo& video, double seconds)
    {
        // The clock moves first so that both updates see the same new time. The video is updated
        // before the GUI manager delivers an end-of-clip event falling in the same step.
        m_clock.Advance(seconds);
        video.Update();
        Gui().Update();
    }

    void Configure(cVideo& video, const std::wstring& path, int id)
    {
        // SetDefaults has to come first: it resets the video, and lets a live player go, so
        // settings made before it would be lost.
        video.SetDefaults().SetGroup(kGroup).SetId(id).SetFile(path.c_str());
    }
};

// A 640x360 clip needs a 1024x512 texture, the next powers of two, so the picture covers only part
// of it and the rest must stay clear.
TEST_F(VideoTest, ClipFillsItsTextureTopLeftAndTheRestIsTransparentBlack)
{
    cVideo video;
    Configure(video, WriteClip("c.ogv", Clip(640, 360, 3)), 7);
    video.SetPosition(0.25f, -0.5f);
    video.Create(true);

    ASSERT_NE(video.GetPlayer(), nullptr);
    cTexture* texture = FindTexture(L"vid");
    ASSERT_NE(texture, &GetNullTexture());
    EXPECT_EQ(texture->GetSize().x, 1024.0f);
    EXPECT_EQ(texture->GetSize().y, 512.0f);
    // Filled transparent black before any frame arrives.
    EXPECT_EQ(texture->GetPixels().width, 1024);
    EXPECT_EQ(texture->GetPixels().GetArgb(100, 100), 0u);

    cWindow* window = video.GetWindow()->AsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Gui().FindGroup(kGroup)->GetComponent(7), window);
    EXPECT_EQ(window->GetLayer(), 1000);
    EXPECT_EQ(window->GetTexture(), texture);
    EXPECT_EQ(window->GetRecord().filter, 2);
    EXPECT_FLOAT_EQ(window->GetPosition()->x, 0.25f);
    EXPECT_FLOAT_EQ(window->GetPosition()->y, -0.5f);
    const Vec2 world = textureWorldSize(1024.0f, 512.0f);
    EXPECT_FLOAT_EQ(window->GetSize()->x, world.x);
    EXPECT_FLOAT_EQ(window->GetSize()->y, world.y);

    EXPECT_EQ(video.Play(), 1);
    // Clips here run at 25 frames a second (10 frames last 0.4 s), so 0.04 s brings up frame 1,
    // the code read back below.
    Frame(video, 0.04);
    const plat::CpuImage& px = texture->GetPixels();
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 359}, {639, 359}, {320, 180}})
        EXPECT_EQ(CodeAt(*texture, x, y), 1) << x << "," << y;
    for (auto [x, y] : {std::pair{640, 0}, {0, 360}, {640, 360}, {1023, 0}, {0, 511}, {1023, 511}})
        EXPECT_EQ(px.GetArgb(x, y), 0u) << x << "," << y;
    EXPECT_EQ(Alpha(px.GetArgb(639, 359)), 255);
}

// One way a clip can end. alphaAfterEnd is the window's alpha right after the step that passes the
// end; fading tells whether a tween is then still at work.
struct EndCase {
    const char* name;
    bool looping;
    float fadeOut;
    float alphaAfterEnd;
    bool fading;
};

std::ostream& operator<<(std::ostream& os, const EndCase& c)
{
    return os << c.name;
}

class EndOfClip : public VideoTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfClip, CallbackFadesTheWindowUnlessTheVideoLoops)
{
    const EndCase c = GetParam();
    cVideo video;
    Configure(video, WriteClip("c.ogv", Clip(48, 32, 10)), 11); // 0.4 s
    video.SetFadeOutTime(c.fadeOut);
    video.Create(true);
    video.SetLooping(c.looping);
    ASSERT_NE(video.GetWindow(), nullptr);

    EXPECT_EQ(video.Play(), 1);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    Frame(video, 0.2);
    Frame(video, 0.15);
    // 0.2 + 0.15 = 0.35 s is still short of the 0.4 s end, so nothing may have changed yet; the
    // next 0.1 s makes 0.45 s and passes it.
    EXPECT_FLOAT_EQ(video.GetWindow()->GetAlpha(), 1.0f);
    Frame(video, 0.1);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    // With no fade time the alpha drops to 0 in this same step. With 1.0 s the tween has only just
    // started, so the alpha still reads 1.
    EXPECT_FLOAT_EQ(video.GetWindow()->GetAlpha(), c.alphaAfterEnd);
    cGUITransform* tween = video.GetWindow()->GetTransformIfMade();
    EXPECT_EQ(tween && tween->IsFading(), c.fading);
    if (c.fading) {
        Frame(video, c.fadeOut + 0.1);
        EXPECT_FLOAT_EQ(video.GetWindow()->GetAlpha(), 0.0f);
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EndOfClip,
                         ::testing::Values(EndCase{"FadesAtOnceByDefault", false, 0.0f, 0.0f, false},
                                           EndCase{"FadesOverItsTime", false, 1.0f, 1.0f, true},
                                           EndCase{"LoopingIsNeverFaded", true, 0.0f, 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoTest, ReleaseCancelsTheEndOfClipCallback)
{
    cVideo video;
    Configure(video, WriteClip("c.ogv", Clip(48, 32, 10)), 11);
    video.Create(true);
    iGUIComponent* window = video.GetWindow();
    ASSERT_NE(window, nullptr);
    // Taken after Create, so the count includes both the texture and the player; it is expected to
    // fall by one, then by two.
    const size_t resources = resourceManager::Instance().GetCount();
    EXPECT_EQ(video.Play(), 1);

    Frame(video, 0.1);
    video.Release();
    EXPECT_EQ(video.GetPlayer(), nullptr);
    EXPECT_EQ(FindTexture(L"vid"), &GetNullTexture());
    // The player at once; the texture once the GUI manager's next update has deleted the groups
    // that could still draw it this frame.
    EXPECT_EQ(resourceManager::Instance().GetCount(), resources - 1);
    cGUIManager::Instance()->Update();
    EXPECT_EQ(resourceManager::Instance().GetCount(), resources - 2); // the texture and the player
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), nullptr);
    // The window stays with its group but no longer shows the texture that went.
    EXPECT_EQ(window->AsWindow()->GetTexture(), &GetNullTexture());
    EXPECT_FALSE(window->IsVisible());

    const float alpha = window->GetAlpha();
    Frame(video, 1.0);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    EXPECT_FLOAT_EQ(window->GetAlpha(), alpha);
    EXPECT_EQ(video.Play(), 0);
}

// The first play would end at 0.4 s. Restarting at 0.3 s moves the end to 0.7 s, so at 0.5 s the
// window must still be opaque and at 0.75 s faded out. Were the first event kept, it would fade
// the window too early.
TEST_F(VideoTest, SecondPlayReplacesThePendingCallback)
{
    cVideo video;
    Configure(video, WriteClip("c.ogv", Clip(48, 32, 10)), 11); // 0.4 s
    video.Create(true);
    ASSERT_NE(video.GetWindow(), nullptr);

    EXPECT_EQ(video.Play(), 1);
    Frame(video, 0.3);
    video.GetPlayer()->Restart();
    EXPECT_EQ(video.Play(), 1);
    Frame(video, 0.2); // past the first play's end
    EXPECT_FLOAT_EQ(video.GetWindow()->GetAlpha(), 1.0f);
    Frame(video, 0.25); // past the second's
    EXPECT_FLOAT_EQ(video.GetWindow()->GetAlpha(), 0.0f);
}

// The default fade time is 0, so a callback acting on the window would leave alpha 0; alpha 1 long
// after the 0.4 s end shows that none did. The window can still be read because its group keeps
// it.
TEST_F(VideoTest, DestroyedVideoIsNeverCalledBack)
{
    auto video = std::make_unique<cVideo>();
    Configure(*video, WriteClip("c.ogv", Clip(48, 32, 10)), 11);
    video->Create(true);
    iGUIComponent* window = video->GetWindow();
    ASSERT_NE(window, nullptr);
    video->Play();
    video.reset();
    m_clock.Advance(1.0);
    Gui().Update();
    EXPECT_FLOAT_EQ(window->GetAlpha(), 1.0f);
}

TEST_F(VideoTest, AGroupRemadeUnderItsIdIsNotMistakenForTheWindowsOwn)
{
    cVideo video;
    Configure(video, WriteClip("c.ogv", Clip(48, 32, 10)), 11); // 0.4 s
    video.Create(true);
    ASSERT_NE(video.GetWindow(), nullptr);
    EXPECT_EQ(video.Play(), 1);

    // The window goes with its group at the next update; the end of the clip and Release must
    // leave it alone.
    Gui().RemoveGroup(kGroup);
    // The new group takes the id before the old one is deleted, so a lookup by id alone finds this
    // one and not the group that held the window.
    cGUIMenu* remade = Gui().AddGroup(kGroup);
    ASSERT_NE(remade, nullptr);
    Frame(video, 0.5);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    video.Release();
    EXPECT_EQ(remade->GetComponentCount(), 0);
    EXPECT_EQ(video.GetPlayer(), nullptr);
}

// Opens the protected clip helpers to the case functions, which are plain lambdas and not members
// of the fixture. Path only builds a name and writes no file, which is what the missing-file case
// needs.
class StillVariantTest : public VideoTest {
public:
    std::wstring Path(const std::string& name) { return Wide(m_dir / name); }
    std::wstring Bytes(const std::string& name, const std::string& bytes) { return WriteBytes(name, bytes); }
    std::wstring Good() { return WriteClip("good.ogv", Clip(48, 32, 5)); }
};

struct StillCase {
    const char* name;
    std::function<void(StillVariantTest&, cVideo&)> make;
};

std::ostream& operator<<(std::ostream& os, const StillCase& c)
{
    return os << c.name;
}

class StillVariant : public StillVariantTest, public ::testing::WithParamInterface<StillCase> {};

// Whatever keeps the clip from playing, the outcome is the same: a window with the asked id in its
// group, but with alpha 0, layer 0 instead of the 300 asked for, no size and the null texture.
TEST_P(StillVariant, InvisibleWindowWithItsIdAndPlayAnswersZero)
{
    cVideo video;
    video.SetDefaults().SetGroup(kGroup).SetId(5002).SetLayer(300).SetPosition(0.5f, 0.5f);
    GetParam().make(*this, video);

    EXPECT_EQ(video.GetPlayer(), nullptr);
    ASSERT_NE(video.GetWindow(), nullptr);
    cWindow* window = video.GetWindow()->AsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Gui().FindGroup(kGroup)->GetComponent(5002), window);
    EXPECT_EQ(window->GetAlpha(), 0.0f);
    EXPECT_EQ(window->GetLayer(), 0);
    EXPECT_EQ(window->GetTexture(), &GetNullTexture());
    EXPECT_EQ(window->GetSize()->x, 0.0f);
    // A failed load keeps no player (and so no manager) behind.
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), nullptr);

    EXPECT_EQ(video.Play(), 0);
    EXPECT_EQ(cEventQueue::Instance().GetPendingCount(), 0);
    // With no player, each of these calls must leave the window as it is, and the second Release
    // must cope with nothing left to free.
    video.Update();
    video.Stop();
    video.OnCallback(0);
    video.SetLooping(true);
    Frame(video, 1.0);
    video.Release();
    video.Release();
    EXPECT_EQ(window->GetAlpha(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StillVariant,
    ::testing::Values(
        StillCase{"MissingFile", [](StillVariantTest& t, cVideo& v) {
                      v.SetFile(t.Path("nowhere.ogv").c_str()).Create(true);
                  }},
        StillCase{"CorruptFile", [](StillVariantTest& t, cVideo& v) {
                      v.SetFile(t.Bytes("bad.ogv", std::string(5000, 'z')).c_str()).Create(true);
                  }},
        StillCase{"CutHeader", [](StillVariantTest& t, cVideo& v) {
                      v.SetFile(t.Bytes("cut.ogv", testsupport::MakeTheoraClip(Clip(48, 32, 5)).substr(0, 80)).c_str())
                          .Load();
                  }},
        StillCase{"NoFileSet", [](StillVariantTest&, cVideo& v) { v.Create(true); }},
        StillCase{"AskedForTheStill", [](StillVariantTest& t, cVideo& v) {
                      v.SetFile(t.Good().c_str()).Create(false);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoTest, MissingGroupGivesNoWindowAndNothingBreaks)
{
    cVideo video;
    Configure(video, WriteClip("c.ogv", Clip(48, 32, 10)), 3);
    video.SetGroup(999);
    video.Create(true);
    EXPECT_EQ(video.GetWindow(), nullptr);
    EXPECT_GE(m_log.ErrorsFrom("cVideo"), 1);
    ASSERT_NE(video.GetPlayer(), nullptr);
    EXPECT_EQ(video.Play(), 1);
    // Only the window is lost: the clip still loads and plays. This step runs past its 0.4 s end,
    // so the end of the clip is reached with a null window.
    Frame(video, 1.0);
    video.Release();

    cVideo still;
    still.SetDefaults().SetGroup(999).Create(false);
    EXPECT_EQ(still.GetWindow(), nullptr);
    EXPECT_EQ(still.Play(), 0);
}

TEST_F(VideoTest, TwoVideosWithTheDefaultTextureNameDoNotCollide)
{
    TheoraClipSpec other = Clip(32, 32, 10);
    // Shifts the colour code by 100, so a pixel tells which clip it came from as well as which
    // frame: frame 2 reads 2 in one and 102 in the other.
    other.pixel = [](int frame, int, int) { return testsupport::FrameColour(frame + 100); };
    cVideo a, b;
    Configure(a, WriteClip("a.ogv", Clip(48, 32, 10)), 1);
    Configure(b, WriteClip("b.ogv", other), 2);
    a.Create(true);
    b.Create(true);
    ASSERT_NE(a.GetWindow(), nullptr);
    ASSERT_NE(b.GetWindow(), nullptr);
    cTexture* ta = a.GetWindow()->AsWindow()->GetTexture();
    cTexture* tb = b.GetWindow()->AsWindow()->GetTexture();
    EXPECT_NE(ta, tb);
    EXPECT_EQ(ta->GetSize().x, 64.0f);
    EXPECT_EQ(tb->GetSize().x, 32.0f);
    EXPECT_EQ(cLibtheoraPlayer::GetManagerUserCount(), 2);

    a.Play();
    b.Play();
    // One advance serves both videos; calling Frame for each would move the shared clock twice.
    m_clock.Advance(0.08);
    a.Update();
    b.Update();
    EXPECT_EQ(CodeAt(*ta, 5, 5), 2);
    EXPECT_EQ(CodeAt(*tb, 5, 5), 102);

    a.Release();
    EXPECT_EQ(cLibtheoraPlayer::GetManagerUserCount(), 1);
    b.Release();
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), nullptr);
}

TEST_F(VideoTest, TextureNameAndAlphaChannelReachTheTexture)
{
    TheoraClipSpec spec = Clip(32, 32, 4);
    // The left half is opaque and the right half clear. The checks sample x = 4 and x = 28, well
    // away from the edge at 16, and allow 12 either way because Theora coding is lossy.
    spec.mask = [](int, int x, int) { return x < 16 ? 255 : 0; };
    cVideo video;
    Configure(video, WriteClip("m.ogv", spec), 9);
    video.SetTextureName(L"av_046").SetAlphaChannel(true).Load();
    // Set in lower case and found in upper case: texture names are matched without regard to case.
    cTexture* texture = FindTexture(L"AV_046");
    ASSERT_NE(texture, &GetNullTexture());
    EXPECT_EQ(video.GetWindow()->AsWindow()->GetTexture(), texture);
    EXPECT_EQ(FindTexture(L"vid"), &GetNullTexture());
    video.Play();
    EXPECT_NEAR(Alpha(texture->GetPixels().GetArgb(4, 4)), 255, 12);
    EXPECT_NEAR(Alpha(texture->GetPixels().GetArgb(28, 4)), 0, 12);

    // A second load while the player lives is refused; SetDefaults lets the old one go.
    video.Load();
    EXPECT_EQ(m_log.ErrorsFrom("cVideo"), 1);
    EXPECT_EQ(cLibtheoraPlayer::GetManagerUserCount(), 1);
    video.SetDefaults();
    EXPECT_EQ(video.GetPlayer(), nullptr);
    EXPECT_EQ(FindTexture(L"av_046"), &GetNullTexture());
    EXPECT_EQ(cLibtheoraPlayer::GetSharedManager(), nullptr);
}

} // namespace
