#include "game/app/playthrough/cPlaythrough.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/app/mainWindow.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneTable.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/os/Clock.h"
#include "platform/os/DataPath.h"
#include "platform/os/MessagePump.h"
#include "platform/os/Mouse.h"
#include "platform/os/Random.h"
#include "support/GameStateReset.h"
#include "support/LogCapture.h"
#include "support/RecordingDeviceScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using plat::WindowMessage;
using plat::WindowMessageType;

constexpr int kGroup = 5000;

// A driver over a recording device and a GUI manager with one window, fed one frame at a
// time; the test reads what it posts to the message queue.
class PlaythroughDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ResetGameState();
        cEventQueue::Instance().Reset();
        cGUIManager::Reset();
        Drain();
        cGUIManager* gui = cGUIManager::Instance();
        gui->AddGroup(kGroup);
        gui->ShowGroup(kGroup);
        window = gui->AddWindow(kGroup);
        window->Init(0, 1, nullptr, pixelToWorld(100, 200), pixelSizeToWorld(200, 100));
    }
    void TearDown() override
    {
        driver.reset();
        Drain();
        cGUIManager::Reset();
        cEventQueue::Instance().Reset();
        testsupport::ResetGameState();
    }

    void Start(const std::string& text)
    {
        cPlaythroughScript script;
        ASSERT_TRUE(script.Parse(text)) << script.Error();
        driver = std::make_unique<cPlaythrough>(script, dir / "checkpoints");
    }

    std::vector<WindowMessage> Drain()
    {
        std::vector<WindowMessage> messages;
        WindowMessage msg;
        while (GetMessagePump().PeekMessage(msg))
            messages.push_back(msg);
        return messages;
    }

    // One frame: what the driver posted before it.
    std::vector<WindowMessage> Frame()
    {
        driver->BeforeFrame();
        driver->AfterFrame();
        return Drain();
    }

    // The game's pointer as a mouse message carries it: in the window's client area.
    static std::intptr_t AtPointer()
    {
        const plat::ScreenPoint p = plat::GetCursorScreenPos();
        const sScreenRect& client = cScreenGeometry::Get().clientArea;
        return plat::MakeLParam(p.x - client.left, p.y - client.top);
    }

    static bool PointerAt(int x, int y)
    {
        const Vec2 pointer = getMouseWorldPos();
        const Vec2 want = pixelToWorld(x, y);
        const Vec2 pixel = pixelSizeToWorld(1, 1);
        return std::abs(pointer.x - want.x) <= pixel.x && std::abs(pointer.y - want.y) <= pixel.y;
    }

    static bool Has(const std::vector<WindowMessage>& messages, WindowMessageType type, std::uintptr_t wParam = 0)
    {
        for (const WindowMessage& m : messages)
            if (m.type == type && (wParam == 0 || m.wParam == wParam))
                return true;
        return false;
    }

    // Frames until the driver closes the window or quits; the quit code, or -1 for Close.
    int RunToEnd(int limit, int* frames = nullptr)
    {
        for (int i = 1; i <= limit; ++i) {
            for (const WindowMessage& m : Frame()) {
                if (frames)
                    *frames = i;
                if (m.type == WindowMessageType::Close)
                    return -1;
                if (m.type == WindowMessageType::Quit)
                    return static_cast<int>(m.wParam);
            }
        }
        return -2;
    }

    RecordingDeviceScope gfx;
    LogCapture log;
    TempDir dir;
    cWindow* window = nullptr;
    std::unique_ptr<cPlaythrough> driver;
};

TEST_F(PlaythroughDriver, AClickAimsAtTheComponentsCentreThenPressesAndReleasesInTheFramesAfter)
{
    Start("click 5000 1\n");
    EXPECT_TRUE(Frame().empty());
    // The pointer, read back the way the engine reads it, is on the window's centre.
    const Vec2 pointer = getMouseWorldPos();
    const Vec2 centre = window->GetCentre();
    const Vec2 pixel = pixelSizeToWorld(1, 1);
    EXPECT_NEAR(pointer.x, centre.x, pixel.x);
    EXPECT_NEAR(pointer.y, centre.y, pixel.y);
    EXPECT_TRUE(window->IsMouseOver(pointer.x, pointer.y));

    const std::vector<WindowMessage> down = Frame();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, WindowMessageType::LButtonDown);
    const std::vector<WindowMessage> up = Frame();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, WindowMessageType::LButtonUp);
    EXPECT_TRUE(Frame().empty()); // the frame that handles the release
    // The script has ended: the window is closed as a player would close it.
    EXPECT_TRUE(Has(Frame(), WindowMessageType::Close));
    EXPECT_FALSE(driver->Failed());
}

TEST_F(PlaythroughDriver, AClickAimsWhereAnOffsetComponentIsDrawn)
{
    window->SetOffset(pixelSizeToWorld(300, -100), false);
    Start("click 5000 1\n");
    Frame();
    const Vec2 pointer = getMouseWorldPos();
    EXPECT_TRUE(window->IsMouseOver(pointer.x, pointer.y));
    const Vec2 centre = window->GetCentre();
    EXPECT_FALSE(window->IsMouseOver(centre.x, centre.y)) << "the offset does not move the window off its place";
}

// A rope's grip: a hit area beside the picture, kept relative to the position or fixed, and
// turning with the component when relative.
struct HitArea {
    const char* script;
    bool rect;
    bool relative;
    float turn;
};

std::ostream& operator<<(std::ostream& os, const HitArea& c)
{
    return os << c.script << (c.rect ? "rect" : "quad") << (c.relative ? " relative" : " fixed") << " turn " << c.turn;
}

class PlaythroughHitArea : public PlaythroughDriver, public ::testing::WithParamInterface<HitArea> { };

TEST_P(PlaythroughHitArea, AClickAndAPressAimAtAHitAreaBesideThePicture)
{
    const HitArea& c = GetParam();
    // Right of the 200 x 100 picture.
    const Vec2 a = pixelToWorld(350, 200), b = pixelToWorld(400, 200), d = pixelToWorld(350, 300);
    if (c.rect)
        window->SetHitRect({a.x, a.y, b.x, d.y}, c.relative);
    else
        window->SetHitQuad(a, b, {b.x, d.y}, d, c.relative);
    window->SetPosition(pixelToWorld(120, 180)); // the area moves along when relative
    if (c.turn != 0.0f)
        window->SetRotation(c.turn);
    Start(c.script);
    Frame();
    const Vec2 pointer = getMouseWorldPos();
    EXPECT_TRUE(window->IsMouseOver(pointer.x, pointer.y));
    EXPECT_GT(pointer.x, pixelToWorld(300, 0).x) << "not the picture's centre";
}

INSTANTIATE_TEST_SUITE_P(Areas, PlaythroughHitArea,
                         ::testing::Values(HitArea {"click 5000 1\n", false, true, 0.0f},
                                           HitArea {"click 5000 1\n", false, false, 0.0f},
                                           HitArea {"click 5000 1\n", true, true, 0.0f},
                                           HitArea {"press-on 5000 1\n", false, true, 0.6f},
                                           HitArea {"press-on 5000 1\n", true, false, 0.6f}));

TEST_F(PlaythroughDriver, ADragPressesAtOnePointAndReleasesAtTheOther)
{
    Start("drag-at 100 200 600 500\n");
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(PointerAt(100, 200));
    const std::intptr_t pressed = AtPointer();
    EXPECT_EQ(Frame(), (std::vector<WindowMessage>{{WindowMessageType::LButtonDown, plat::kMouseLeft, pressed}}));
    EXPECT_TRUE(Frame().empty()); // the press is handled where it happened
    EXPECT_TRUE(PointerAt(100, 200));
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(PointerAt(600, 500)); // moved with the button held
    const std::intptr_t released = AtPointer();
    EXPECT_NE(released, pressed);
    EXPECT_EQ(Frame(), (std::vector<WindowMessage>{{WindowMessageType::LButtonUp, 0, released}}));
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Has(Frame(), WindowMessageType::Close));
}

// A player who moves on at once: the release and the move away come in one frame's messages,
// the release at the pointer and the move at the new point, as the window would post them.
TEST_F(PlaythroughDriver, AReleaseThenMoveToPostsTheMoveInTheReleasesFrame)
{
    for (const char* line : {"click-at 100 200 then-move-to 600 500\n", "drag-at 300 300 100 200 then-move-to 600 500\n",
                             "press-at 300 300\nrelease-at 100 200 then-move-to 600 500\n"}) {
        SCOPED_TRACE(line);
        driver.reset(); // before the next one takes the pointer
        Start(line);
        std::vector<WindowMessage> released;
        for (int i = 0; i < 10 && released.empty(); ++i)
            for (const WindowMessage& m : Frame())
                if (m.type != WindowMessageType::LButtonDown)
                    released.push_back(m);
        ASSERT_EQ(released.size(), 2u);
        EXPECT_EQ(released[0].type, WindowMessageType::LButtonUp);
        EXPECT_EQ(released[1].type, WindowMessageType::MouseMove);
        // The game's pointer follows the messages as the window procedure handles them.
        WndProc(released[0]);
        EXPECT_TRUE(PointerAt(100, 200));
        WndProc(released[1]);
        EXPECT_TRUE(PointerAt(600, 500));
        EXPECT_TRUE(Frame().empty());
        EXPECT_TRUE(Has(Frame(), WindowMessageType::Close));
        EXPECT_FALSE(driver->Failed()) << log.Text();
        g_leftButtonDown = 0;
    }
}

// A held press: down at one point, held through a wait and moves, up at another.
TEST_F(PlaythroughDriver, APressIsHeldThroughWaitsAndMovesUntilItsRelease)
{
    Start("frame-step 0.1\npress-at 100 200\nwait 0.3\nmove-to 300 250\nmove-to 600 500\nrelease-at 620 510\n");
    auto pointerAt = &PointerAt;
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(pointerAt(100, 200));
    EXPECT_EQ(Frame(), (std::vector<WindowMessage>{{WindowMessageType::LButtonDown, plat::kMouseLeft, AtPointer()}}));
    EXPECT_TRUE(Frame().empty()); // the press is handled where it happened
    for (int i = 0; i < 3; ++i) // the wait: no button change
        EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(pointerAt(300, 250));
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(pointerAt(600, 500));
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(pointerAt(620, 510));
    EXPECT_EQ(Frame(), (std::vector<WindowMessage>{{WindowMessageType::LButtonUp, 0, AtPointer()}}));
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Has(Frame(), WindowMessageType::Close));
    EXPECT_FALSE(driver->Failed());
}

// Which of the frames after each BeforeFrame the driver has drawn.
struct DrawnFrames {
    const char* script;
    std::vector<bool> drawn;
};

std::ostream& operator<<(std::ostream& os, const DrawnFrames& c)
{
    for (const char* p = c.script; *p; ++p)
        os << (static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p);
    return os;
}

class PlaythroughDrawing : public PlaythroughDriver, public ::testing::WithParamInterface<DrawnFrames> {};

TEST_P(PlaythroughDrawing, DrawsOnlyTheFramesACheckpointMayRead)
{
    Start(GetParam().script);
    std::vector<bool> drawn;
    for (size_t i = 0; i < GetParam().drawn.size(); ++i) {
        driver->BeforeFrame();
        drawn.push_back(driver->DrawsNextFrame());
        driver->AfterFrame();
        Drain();
    }
    EXPECT_EQ(drawn, GetParam().drawn);
    EXPECT_FALSE(driver->Failed()) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PlaythroughDrawing,
    ::testing::Values(
        // A wait of three frames: only its last frame is read by the checkpoint after it.
        DrawnFrames{"frame-step 0.1\nwait 0.3\ncheckpoint a\nwait 0.3\nquit\n",
                    {false, false, true, false, false, false}},
        // Expectations and posts between the wait and the checkpoint take no frame.
        DrawnFrames{"frame-step 0.1\nwait 0.2\nexpect-shown 5000\npost 4242\ncheckpoint a\nquit\n",
                    {false, true, false}},
        // A wait for an event may end in any frame: every frame of it is drawn.
        DrawnFrames{"wait-event 4242\ncheckpoint a\nquit\n", {true, true, true}},
        // An input step or a wait between the two needs frames of its own.
        DrawnFrames{"wait-event 4242\nhover-at 5 5\ncheckpoint a\nquit\n", {false, false, false}},
        DrawnFrames{"frame-step 0.1\nwait 0.2\nwait 0.2\ncheckpoint a\nquit\n", {false, false, false, true, false}},
        // Nothing reads the frames of a script without a checkpoint.
        DrawnFrames{"wait 0.1\nwait-event 4242\nquit\n", {false, false, false, false, false}}));

TEST_F(PlaythroughDriver, AKeyIsPressedTypedAndReleased)
{
    Start("press Escape\ntype ab\n");
    const std::vector<WindowMessage> down = Frame();
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0], (WindowMessage{WindowMessageType::KeyDown, 27, 1}));
    EXPECT_EQ(down[1], (WindowMessage{WindowMessageType::Char, 27, 1}));
    const std::vector<WindowMessage> up = Frame();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, WindowMessageType::KeyUp);
    EXPECT_EQ(up[0].wParam, 27u);
    EXPECT_TRUE(up[0].lParam & plat::kKeyTransitionUp);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Frame(), (std::vector<WindowMessage>{{WindowMessageType::Char, 'a', 1}}));
    EXPECT_EQ(Frame(), (std::vector<WindowMessage>{{WindowMessageType::Char, 'b', 1}}));
}

// A switch to another window and back, as the desktop tells the window; waits run between, and
// the events seen before it still count for the steps after it.
TEST_F(PlaythroughDriver, TheFocusGoesAndComesBackAsTheDesktopTellsTheWindow)
{
    Start("wait-event 4242\nfocus lost\nframe-step 0.1\nwait 0.2\nfocus back\nexpect-event 4242\n");
    EXPECT_TRUE(Frame().empty());
    cEventQueue::Instance().Post(4242);
    EXPECT_EQ(Frame(), (std::vector<WindowMessage>{{WindowMessageType::ActivateApp, 0, 0}}));
    EXPECT_TRUE(Frame().empty());
    // The script ends with it: the window is closed in the same frame.
    const std::vector<WindowMessage> back = Frame();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (WindowMessage{WindowMessageType::ActivateApp, 1, 0}));
    EXPECT_EQ(back[1].type, WindowMessageType::Close);
    EXPECT_FALSE(driver->Failed()) << log.Text();
}

TEST_F(PlaythroughDriver, WaitsRunFramesOfTheSteppedClock)
{
    Start("frame-step 0.1\nwait 0.5\nframe-step 0.25\nwait 1\n");
    const double start = static_cast<double>(plat::ClockCounter()) / plat::ClockFrequency();
    int frames = 0;
    EXPECT_EQ(RunToEnd(100, &frames), -1);
    // Five frames of 0.1 s, four of 0.25 s, then the frame that closes the window.
    EXPECT_EQ(frames, 10);
    const double end = static_cast<double>(plat::ClockCounter()) / plat::ClockFrequency();
    EXPECT_NEAR(end - start, 0.5 + 1.0 + 0.25, 1e-6);
}

TEST_F(PlaythroughDriver, WaitEventEndsWhenTheEventIsDispatched)
{
    Start("wait-event 4242\nexpect-event 4243\n");
    Frame();
    Frame();
    cEventQueue::Instance().Post(4243);
    cEventQueue::Instance().Post(4242);
    // Both count: the wait ends, the expectation holds, and the script ends.
    EXPECT_EQ(RunToEnd(3), -1) << "expected the window to be closed";
    EXPECT_FALSE(driver->Failed()) << log.Text();
}

// The group goes between the aim and the press: the press reaches nothing a player sees.
TEST_F(PlaythroughDriver, APressOnAComponentGoneWithItsGroupFails)
{
    Start("click 5000 1\n");
    Frame();
    cGUIManager::Instance()->RemoveGroup(kGroup);
    Frame();
    EXPECT_TRUE(driver->Failed());
    EXPECT_NE(log.Text().find("a player does not see what is pressed: component 1 of group 5000 is not shown: it is "
                              "gone with its group"),
              std::string::npos)
        << log.Text();
}

struct FailingScript {
    const char* script;
    const char* reason;
};

std::ostream& operator<<(std::ostream& os, const FailingScript& c)
{
    for (const char* p = c.script; *p; ++p)
        os << (static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p);
    return os;
}

class PlaythroughFailures : public PlaythroughDriver, public ::testing::WithParamInterface<FailingScript> {};

TEST_P(PlaythroughFailures, EndTheGameWithTheFailureCodeAndSayWhy)
{
    Start(GetParam().script);
    EXPECT_EQ(RunToEnd(2000), cPlaythrough::kExitFailed);
    EXPECT_TRUE(driver->Failed());
    EXPECT_NE(log.Text().find(GetParam().reason), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PlaythroughFailures,
    ::testing::Values(FailingScript{"wait 0.1\nwait-event 4242 0.5\n", "FAILED at line 2 (wait-event 4242 0.5): event 4242 did not happen"},
                      FailingScript{"press Space\nexpect-event 4242\n", "expected event 4242 since the last input"},
                      FailingScript{"wait-shown 6000 0.2\n", "showing group 6000 did not happen"},
                      FailingScript{"expect-hidden 5000\n", "expected group 5000 hidden"},
                      FailingScript{"expect-invisible 5000 1\n", "expected component 1 of group 5000 invisible"},
                      FailingScript{"expect-visible 5000 9\n", "expected component 9 of group 5000 to exist"},
                      FailingScript{"click 5000 9\n", "no component 9 of group 5000"},
                      FailingScript{"post 4242\nexpect-no-event 4242\n", "expected no event 4242 since the last input"},
                      FailingScript{"expect-every-scene-record\n", "expected a current profile saved in a file"}));

TEST_F(PlaythroughDriver, TheSeedDecidesTheRandomNumbers)
{
    auto numbers = [this](const char* script) {
        Start(script);
        std::vector<int> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(plat::Rand15());
        driver.reset();
        return out;
    };
    const std::vector<int> first = numbers("seed 7\nquit\n");
    EXPECT_EQ(numbers("seed 7\nquit\n"), first);
    EXPECT_NE(numbers("seed 8\nquit\n"), first);
    plat::SeedRandom(12345); // the game's own seeding changes nothing while the script decides
    EXPECT_EQ(numbers("seed 7\nquit\n"), first);
}

TEST_F(PlaythroughDriver, ACheckpointSavesTheBackBufferAsAnOpaquePicture)
{
    plat::GfxDevice& device = gfx.Device();
    const plat::Rect left{0, 0, 512, 768};
    device.ColorFill(device.GetBackBuffer(), nullptr, 0x00000000u);
    device.ColorFill(device.GetBackBuffer(), &left, 0x80336699u);
    Start("checkpoint shot\nquit\n");
    EXPECT_EQ(RunToEnd(5), -1);
    const plat::ImageResult picture = plat::DecodeImageFile(dir / "checkpoints/shot.png");
    ASSERT_TRUE(picture.Ok());
    EXPECT_EQ(picture.image.width, 1024);
    EXPECT_EQ(picture.image.height, 768);
    EXPECT_EQ(picture.image.GetArgb(10, 10), 0xFF336699u);
    EXPECT_EQ(picture.image.GetArgb(1000, 700), 0xFF000000u);
}

TEST_F(PlaythroughDriver, FilesOfTheGameFolderThatAreNotFoundAreLoggedOnce)
{
    Start("wait 0.1\n");
    plat::ResolveDataPath(std::string_view("data/UI/nothing.png"));
    plat::ResolveDataPath(std::string_view("data/UI/nothing.png"));
    plat::ResolveDataPath(std::string_view("/no/such/user/file.ini"));
    Frame();
    const std::string text = log.Text();
    const std::string line = "Playthrough: data file not found: data/UI/nothing.png";
    const size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "logged twice";
    EXPECT_EQ(text.find("/no/such/user"), std::string::npos) << "a per-user file is not game data";
}

// The container posts a scene's entered event when the scene starts and EVT_SCENES_UNLOADED
// when it unloads every scene: the log tells each, and the scenes entered are listed once
// each when the game ends.
TEST_F(PlaythroughDriver, TheLogTellsEverySceneEnteredAndLeftAndListsThemAtTheEnd)
{
    Start("wait 0.1\nquit\n");
    Frame();
    cEventQueue& queue = cEventQueue::Instance();
    const auto entered = [](int scene) { return cSceneTable::FindScene(scene)->enteredEvent; };
    queue.Post(EVT_SCENES_UNLOADED); // nothing entered yet: nothing left
    for (int scene : {cSceneTable::kIntroMovie, 40, 39, 40}) {
        queue.Post(entered(scene));
        queue.Post(EVT_SCENES_UNLOADED);
    }
    queue.Post(entered(1));
    EXPECT_EQ(RunToEnd(10), -1);
    EXPECT_EQ(driver->ScenesEntered(), (std::vector<int>{cSceneTable::kIntroMovie, 40, 39, 1}));
    driver.reset(); // the game has ended
    const std::string text = log.Text();
    const std::vector<std::string> lines{"entered the intro movie", "left the intro movie", "entered scene 40",
                                         "left scene 40", "entered scene 39", "left scene 39", "entered scene 40",
                                         "left scene 40", "entered scene 1", "scenes entered (4): intro 40 39 1"};
    size_t at = 0;
    for (const std::string& line : lines) {
        at = text.find("Playthrough: " + line + "\r\n", at);
        ASSERT_NE(at, std::string::npos) << "no \"" << line << "\" in order in\n" << text;
    }
    EXPECT_EQ(text.find("Playthrough: left", text.find("Playthrough: entered scene 1\r\n")), std::string::npos)
        << "scene 1 was never unloaded";
}

// A scene's record is set by whatever the scene writes first: any one field will do, the skip
// lock of a puzzle whose state lives in its location's record too.
TEST(PlaythroughSceneRecords, AnyFieldWrittenSetsTheRecord)
{
    const struct {
        const char* field;
        void (*write)(cPlayerProfile&, int scene);
    } fields[] = {
        {"visited", [](cPlayerProfile& p, int s) { p.MarkSceneVisited(s); }},
        {"bits", [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).SetBit(31, true); }},
        {"activeItems", [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).activeItems = {500001}; }},
        {"originalActiveItems", [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).originalActiveItems = {500001}; }},
        {"activeDuplicateItems", [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).activeDuplicateItems = {500001}; }},
        {"originalActiveDuplicateItems",
         [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).originalActiveDuplicateItems = {500001}; }},
        {"extrainfo", [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).extrainfo = L"3,1"; }},
        {"map flag", [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).MarkMapVisited(); }},
        {"map interests", [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).SetMapInterest(0); }},
        {"map objective", [](cPlayerProfile& p, int s) { p.GetSceneRecord(s).map_sceneDiscoveredObjective = 0; }},
        {"skip lock", [](cPlayerProfile& p, int s) { p.skipLockTime[static_cast<size_t>(s)] = 60.0f; }},
    };
    std::vector<int> every;
    for (const sSceneTableRow& row : cSceneTable::Rows())
        if (row.scene != cSceneTable::kIntroMovie)
            every.push_back(row.scene);
    cPlayerProfile fresh;
    ASSERT_EQ(cPlaythrough::ScenesWithoutRecord(fresh), every);
    // Records of numbers without a scene, and the reward id a new profile keeps, count for nothing.
    fresh.sceneRecords[0].visited = true;
    fresh.sceneRecords[75].bits = 1;
    fresh.sceneRecords[7].rewardid = 3;
    EXPECT_EQ(cPlaythrough::ScenesWithoutRecord(fresh), every);
    for (const auto& f : fields) {
        cPlayerProfile profile;
        f.write(profile, 7);
        f.write(profile, 98);
        std::vector<int> expected = every;
        std::erase(expected, 7);
        std::erase(expected, 98);
        EXPECT_EQ(cPlaythrough::ScenesWithoutRecord(profile), expected) << f.field;
    }
}

// The command reads the current profile's file as the game loads it at start-up: records set
// only since the last save do not count.
TEST_F(PlaythroughDriver, ExpectEverySceneRecordReadsTheSavedProfile)
{
    cPlayerProfileDB& profiles = cPlayerProfileDB::Instance();
    const std::string folder = dir / "profiles";
    std::filesystem::create_directories(folder);
    profiles.SetFolder(std::wstring(folder.begin(), folder.end()).c_str());
    ASSERT_TRUE(profiles.CreateProfile(L"Anna"));
    cPlayerProfile& profile = *profiles.GetCurrentProfile();
    for (const sSceneTableRow& row : cSceneTable::Rows())
        if (row.scene != cSceneTable::kIntroMovie && row.scene != 5 && row.scene != 71)
            profile.GetSceneRecord(row.scene).SetBit(row.scene % 32, true);
    ASSERT_TRUE(profiles.SaveCurrent());
    profile.MarkSceneVisited(5);
    profile.MarkSceneVisited(71);

    Start("expect-every-scene-record\n");
    EXPECT_EQ(RunToEnd(5), cPlaythrough::kExitFailed);
    EXPECT_NE(log.Text().find("expected a record of every scene in " + folder + "/Anna.pro; none of scenes 5 71"),
              std::string::npos)
        << log.Text();

    // A scene excepted is not named; the others still are.
    driver.reset();
    Start("expect-every-scene-record except 5\n");
    EXPECT_EQ(RunToEnd(5), cPlaythrough::kExitFailed);
    EXPECT_NE(log.Text().find("none of scenes 71"), std::string::npos) << log.Text();

    ASSERT_TRUE(profiles.SaveCurrent());
    driver.reset();
    Start("expect-every-scene-record\n");
    EXPECT_EQ(RunToEnd(5), -1);
    EXPECT_FALSE(driver->Failed()) << log.Text();
    EXPECT_NE(log.Text().find("loads with every scene's record"), std::string::npos) << log.Text();
}

} // namespace
