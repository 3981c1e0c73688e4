/*
 * Checks that a picture layer follows a timed camera path, stops on request and returns to neutral
 * when the scene is left. The scene hands its private events and its frame updates to the path;
 * the tests play node lists, let time pass and compare the layer transform held by the sprite
 * batch. Views are written in pixels, while the batch holds world units, so expected offsets go
 * through pixelSizeToWorld.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cLayerCameraPath.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

constexpr int kScene = 80;
constexpr int kLayer = 10;
// The three values must stay consecutive, because AnyCameraEventPending tests the range from first
// to last.
enum { kCameraStart = 4, kCameraNext = 5, kCameraEnd = 6 };

// Scene 80's portal path: from the whole picture to the portal in 2.7 s.
constexpr LayerCameraView kWhole{0.0f, 0.0f, 1.0f};
constexpr LayerCameraView kPortal{-22.0f, 1.0f, 0.6f};
// A node holds a delay, a view and a move time. The first sets the starting view in no time, and
// the one with a null view ends the list.
constexpr LayerCameraNode kPortalPath[] = {{0.0f, &kWhole, 0.0f}, {0.0f, &kPortal, 2.7f}, {-1.0f, nullptr, -1.0f}};
// Scene 81's arrival: in, a wait of 2.5 s, out again.
constexpr LayerCameraView kCamp{-244.0f, -166.0f, 0.501f};
constexpr LayerCameraNode kArrival[] = {
    {0.0f, &kWhole, 0.0f}, {0.0f, &kCamp, 1.2f}, {2.5f, &kWhole, 2.5f}, {-1.0f, nullptr, -1.0f}};

// A scene whose picture layer follows a camera path on its private events 4-6.
class CameraScene : public cHandBuiltScene {
public:
    // The base class is built before the camera member, so GetPrivateEvent can be used in its
    // initializer. The layer is passed twice, as first and last of the range.
    CameraScene()
        : cHandBuiltScene(kScene, L"data/CE/scene80/"),
          camera({GetPrivateEvent(kCameraStart), GetPrivateEvent(kCameraNext), GetPrivateEvent(kCameraEnd)}, kLayer,
                 kLayer)
    {
        OwnCameraPath(camera);
    }
    void Init() override { AddSceneGroup(0); }
    void Start() override { StartPrologue(ChapterSoundSet(105122), -1); }
    void Update() override { camera.Update(); }

    cLayerCameraPath camera;

protected:
    // A step arrives as its index, while the path knows the full event ids it was built with, so k
    // is turned back into one.
    void OnStep(int k, void* data, int param) override { camera.HandleEvent(GetPrivateEvent(k), data, param); }
};

class cLayerCameraPathTest : public HandBuiltSceneTest<CameraScene> {
protected:
    const cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    void ExpectView(float zoom, Vec2 offset)
    {
        EXPECT_EQ(Batch().GetLayerTransformFirst(), kLayer);
        EXPECT_EQ(Batch().GetLayerTransformLast(), kLayer);
        EXPECT_NEAR(Batch().GetLayerTransformZoom(), zoom, 1e-5f);
        EXPECT_NEAR(Batch().GetLayerTransformOffset().x, offset.x, 1e-6f);
        EXPECT_NEAR(Batch().GetLayerTransformOffset().y, offset.y, 1e-6f);
    }
    // The state with no view applied, which the batch reports with -100 as its first layer.
    void ExpectNeutral()
    {
        EXPECT_EQ(Batch().GetLayerTransformFirst(), -100);
        EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), 1.0f);
        EXPECT_FLOAT_EQ(Batch().GetLayerTransformOffset().x, 0.0f);
        EXPECT_FLOAT_EQ(Batch().GetLayerTransformOffset().y, 0.0f);
    }
    bool AnyCameraEventPending()
    {
        const int first = m_scene.GetPrivateEvent(kCameraStart);
        const int last = m_scene.GetPrivateEvent(kCameraEnd);
        bool any = false;
        cEventQueue::Instance().ForEachLivePending(
            [&](const sPendingEvent& e) { any = any || (e.id >= first && e.id <= last); });
        return any;
    }
};

TEST_F(cLayerCameraPathTest, TheLayerEasesToTheLastViewAndStaysThere)
{
    EnterScene();
    m_scene.camera.Play(kPortalPath);
    EXPECT_TRUE(m_scene.camera.IsRunning());
    // Play by itself moves nothing; the transform changes once a frame has run.
    ExpectNeutral();

    const Vec2 portal = pixelSizeToWorld(-22, 1);
    // Half of the 2.7 s move, so the eased value of 0.5 sets how far zoom and offset have come.
    Frame(1.35);
    const float half = Ease(0.5f, 103, 1.0f);
    ExpectView(lerp(1.0f, 0.6f, half), {lerp(0.0f, portal.x, half), lerp(0.0f, portal.y, half)});

    Frame(1.35);
    ExpectView(0.6f, portal);
    Run(1.0);
    EXPECT_FALSE(m_scene.camera.IsRunning());
    ExpectView(0.6f, portal);
    // The live view stays in pixels, hence -22 and not the world offset.
    EXPECT_NEAR(m_scene.camera.GetLiveView().offsetX, -22.0f, 1e-4f);

    LeaveScene();
    ExpectNeutral();
}

TEST_F(cLayerCameraPathTest, ANodeWaitsItsDelayBeforeItsMove)
{
    EnterScene();
    m_scene.camera.Play(kArrival);
    // The move in takes 1.2 s, so the camera has arrived and is waiting.
    Run(1.3);
    const Vec2 camp = pixelSizeToWorld(-244, -166);
    ExpectView(0.501f, camp);
    EXPECT_TRUE(m_scene.camera.IsRunning()) << "waiting for the way back";
    // Now at 3.6 s, just short of 3.7 s, where the 2.5 s wait ends.
    Run(2.3);
    ExpectView(0.501f, camp);
    // Reaches 6.6 s, past the end of the move back at 6.2 s.
    Run(0.3 + 2.5 + 0.2);
    ExpectView(1.0f, {0.0f, 0.0f});
    EXPECT_FALSE(m_scene.camera.IsRunning());
}

// Scene 81 turns back mid-way: the path stops where the camera is, which starts the return.
TEST_F(cLayerCameraPathTest, StoppingKeepsTheLiveViewAndDropsThePath)
{
    EnterScene();
    m_scene.camera.Play(kPortalPath);
    Frame(1.35);
    const float half = Ease(0.5f, 103, 1.0f);
    m_scene.camera.Stop();
    EXPECT_FALSE(m_scene.camera.IsRunning());
    // A step left in the queue would carry the path on after the stop.
    EXPECT_FALSE(AnyCameraEventPending());
    EXPECT_FALSE(m_scene.camera.Timer().IsRunning());
    const LayerCameraView live = m_scene.camera.GetLiveView();
    EXPECT_NEAR(live.offsetX, lerp(0.0f, -22.0f, half), 1e-5f);
    EXPECT_NEAR(live.zoom, lerp(1.0f, 0.6f, half), 1e-5f);
    const float zoom = Batch().GetLayerTransformZoom();
    Run(0.5);
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), zoom) << "stopped where it was";

    // The return starts from the view where the camera stopped, so the picture does not jump. The
    // node points at live, which must outlive the move.
    const LayerCameraNode back[] = {{0.0f, &live, 0.0f}, {0.0f, &kWhole, 1.0f}, {-1.0f, nullptr, -1.0f}};
    m_scene.camera.Play(back);
    Run(1.2);
    ExpectView(1.0f, {0.0f, 0.0f});
}

TEST_F(cLayerCameraPathTest, LeavingMidPathEndsItAndPutsTheLayerBack)
{
    EnterScene();
    m_scene.camera.Play(kArrival);
    // Arrived at 1.2 s, with the step back due at 3.7 s and therefore still queued.
    Run(1.5);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), kLayer);
    ASSERT_TRUE(AnyCameraEventPending()) << "waiting to move back";
    LeaveScene();
    ExpectNeutral();
    EXPECT_FALSE(m_scene.camera.IsRunning());
    EXPECT_FALSE(AnyCameraEventPending());

    EnterScene();
    // A step surviving the first visit would be due within 2.2 s and show up here as a moved
    // layer.
    Run(4.0);
    ExpectNeutral();
}

TEST_F(cLayerCameraPathTest, AStartWithoutAPathIsReported)
{
    EnterScene();
    LogCapture log;
    // The start event is posted without Play, so there are no nodes to follow: one error, and the
    // layer stays neutral.
    Post(m_scene.GetPrivateEvent(kCameraStart));
    EXPECT_EQ(log.ErrorsFrom("cLayerCameraPath"), 1);
    EXPECT_FALSE(m_scene.camera.IsRunning());
    Run(0.2);
    ExpectNeutral();
}

} // namespace
