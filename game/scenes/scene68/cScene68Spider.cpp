// The spider above the bookshelf: it comes down, bobs and climbs back until its thread is cut.
#include "game/scenes/scene68/cScene68.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/cUVScroller.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct sOffset {
    int x;
    int y;
};
// Pixels from window 147's position, y upwards.
constexpr sOffset kOffsets[cScene68::kAssemblySize] = {{0, 0},       {-79, -11},  {23, -795},  {26, -825},
                                                       {-3, -829},   {12, -846},  {-73, -795}, {-43, -826},
                                                       {-41, -838},  {-29, -845}, {-67, -733}};

float Height(int pixels)
{
    return pixelSizeToWorld(0, pixels).y;
}

// The sizes are converted from absolute pixels, and the sign is put back here afterwards.
float Signed(int pixels, float size)
{
    return pixels < 0 ? -size : size;
}

} // namespace

// Same order as kOffsets, entry by entry; change both together. The upper copies 138 and 148 are
// left out on purpose, so that they stay hanging when the assembly falls.
const int cScene68::kAssembly[kAssemblySize] = {147, 137, 139, 140, 141, 142, 143, 144, 145, 146, 149};

Vec2 cScene68::AssemblyOffset(int index)
{
    const sOffset& o = kOffsets[std::clamp(index, 0, kAssemblySize - 1)];
    const Vec2 size = pixelSizeToWorld(std::abs(o.x), std::abs(o.y));
    return {Signed(o.x, size.x), Signed(o.y, size.y)};
}

void cScene68::PlaceSpider()
{
    // The resting place is 910 pixels above the base height, and a descent of at most 700 pixels
    // starts from there.
    const Vec2 top{-0.2714f, 0.5736f + Height(910)};
    for (int i = 0; i < kAssemblySize; ++i)
        if (iGUIComponent* w = C(kAssembly[i])) {
            const Vec2 offset = AssemblyOffset(i);
            w->SetPosition({top.x + offset.x, top.y + offset.y});
        }
    m_pawPivotOffset = {0.0346f, -1.2825f};
    // With the thread already cut the windows stay parked at the top: no swing starts and no
    // descent is posted, so the spider's cycle never begins.
    if (GetBit(kBitThreadCut))
        return;
    struct sSwing {
        float from;
        float to;
        int easing;
    };
    constexpr sSwing kSwings[kLegs] = {{0.04f, -0.04f, 114}, {0.03f, -0.03f, 109}, {-0.05f, 0.05f, 109},
                                       {-0.06f, 0.06f, 118}, {-0.04f, 0.04f, 114}, {0.03f, -0.03f, 109},
                                       {-0.05f, 0.05f, 109}, {0.06f, -0.06f, 118}};
    const Vec2 pivot{-0.2383f, 0.1842f};
    for (int k = 0; k < kLegs; ++k)
        if (cGUITransform* t = TransformOf(C(kFirstPawDriver + k)))
            t->RotateAboutPivot(pivot, kSwings[k].from, kSwings[k].to, 100000.0f, -1, kSwings[k].easing, 0.0f);
    FadeComponent(C(kGlow), 0.1f, 0.4f, 100000.0f, -1, 105);
    PostStep(kSpiderDown, randomFloat(3.0f, 6.0f));
}

void cScene68::MoveSpider(float dy, float seconds, int easing)
{
    for (int i = 0; i < kAssemblySize; ++i) {
        iGUIComponent* w = C(kAssembly[i]);
        cGUITransform* t = TransformOf(w);
        if (!t)
            continue;
        // x is worked out afresh from the offset and m_spiderX, so a new descent can start in
        // another column. y is taken from the window, so each move goes on from the height the
        // last one reached.
        const float x = AssemblyOffset(i).x + m_spiderX;
        const float y = w->GetPosition()->y;
        t->Move({x, y}, {x, y + dy}, seconds, -1, easing, false, 0.0f);
    }
}

void cScene68::SpiderDown()
{
    RestartSound(kSoundSpider);
    m_spiderX = randomFloat(-0.7931f, 0.7916f);
    m_dropHeight = randomFloat(Height(300), Height(700));
    const float share = m_dropHeight / Height(700);
    // A longer drop takes longer. For 350 of the 700 pixels share is 0.5, which gives 1.5 seconds
    // on the first descent and 5 seconds on later ones.
    m_moveTime = m_firstDescent ? 1.0f + share : 1.0f + 8.0f * share;
    MoveSpider(-m_dropHeight, m_moveTime, 104);
    m_bobTime = randomFloat(1.5f, 2.5f);
    // Both steps are timed from now: the bob begins as the descent ends, and the climb begins as
    // the bob ends.
    PostStep(kSpiderBob, m_moveTime);
    PostStep(kSpiderUp, m_moveTime + m_bobTime);
}

void cScene68::SpiderBob()
{
    MoveSpider(Height(5), m_bobTime, 125);
}

void cScene68::SpiderUp()
{
    // The first descent was quick, but its climb takes the slow time, so m_moveTime is worked out
    // again here. Later climbs reuse the time of their own descent.
    if (m_firstDescent) {
        m_firstDescent = false;
        m_moveTime = 1.0f + 8.0f * m_dropHeight / Height(700);
    }
    MoveSpider(m_dropHeight, m_moveTime, 104);
    PostStep(kSpiderDown, m_moveTime + randomFloat(6.0f, 11.0f));
}

void cScene68::CutThread(const Vec2& pointer)
{
    iGUIComponent* spider = C(kSpider);
    iGUIComponent* shadow = C(kThreadShadow);
    iGUIComponent* top = C(kThreadTop);
    iGUIComponent* shadowTop = C(kThreadShadowTop);
    // All four windows are needed before anything changes, so the bit is not set for a cut that
    // cannot be shown.
    if (!spider || !shadow || !top || !shadowTop)
        return;
    RestartSound(kSoundThreadCut);
    SetBit(kBitThreadCut);
    cEventQueue& queue = cEventQueue::Instance();
    // The cycle's steps are withdrawn first; a climb or bob still due would otherwise move the
    // falling spider.
    for (int k : {kSpiderDown, kSpiderUp, kSpiderBob}) {
        CancelStep(k);
        queue.Consume(GetPrivateEvent(k));
    }
    top->SetPosition(*spider->GetPosition());
    shadowTop->SetPosition(*shadow->GetPosition());
    top->SetVisible(true);
    shadowTop->SetVisible(true);

    // r is how far below the window's top the pointer crossed the thread. The upper copy loses
    // what lies below r and the spider's window loses the top r, so together they still show the
    // whole picture.
    const float r = spider->GetPosition()->y - pointer.y;
    const float shadowCut = r + Height(25);
    cUVScroller(top).CropBottom(std::max(0.0f, spider->GetSize()->y - r));
    cUVScroller(spider).CropTop(r);
    cUVScroller(shadowTop).CropBottom(std::max(0.0f, shadow->GetSize()->y - shadowCut));
    cUVScroller(shadow).CropTop(shadowCut);
    m_pawPivotOffset.y += r;

    const float fall = Height(1792);
    for (int i = 0; i < kAssemblySize; ++i) {
        iGUIComponent* w = C(kAssembly[i]);
        cGUITransform* t = TransformOf(w);
        if (!t)
            continue;
        // A descent or climb may still be running, and it has to end before the fall starts from
        // the present height.
        t->StopAll();
        const float x = AssemblyOffset(i).x + m_spiderX;
        const float y = w->GetPosition()->y;
        t->Move({x, y}, {x, y - fall}, 3.0f, -1, 110, false, 0.0f);
    }
    PostStep(kSpiderGone, 3.0f);
    PostStep(kThreadFade, 4.0f);
}
