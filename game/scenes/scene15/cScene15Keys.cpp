/*
 * Runs the close-up with two keyholes, each with its own scene bit and its own action. A click
 * goes through ClickKeyhole, which records the key, starts the action and lets Refresh redraw from
 * the bits. The kFinish event then decides whether the close-up closes and whether map interest 7
 * is cleared.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneCoords.h"
#include "game/scenes/scene15/cScene15.h"

namespace {

constexpr int kKeyhole2 = 3336;
constexpr int kKeyhole1 = 3337;
constexpr int kKey1Placed = 13;
constexpr int kKey2Placed = 14;
constexpr int kKeysDone = 2;
constexpr int kStatueKey1 = 500104;
constexpr int kStatueKey2 = 500105;

constexpr int kClickKeyhole1 = 1090101;
constexpr int kClickKeyhole2 = 1090102;
constexpr int kFinish = 1090103;

} // namespace

void cScene15::Keys::OpenKeys()
{
    cScene15* scene = Owner();
    // Map interest is raised only while a key is still missing, so reopening a finished close-up
    // does not bring it back.
    if (scene && !(GetSceneBit(kKey1Placed) && GetSceneBit(kKey2Placed)))
        scene->SetMapInterest(7);
    Open();
}

void cScene15::Keys::Sparkle(int id, int x, int y)
{
    if (cScene15* scene = Owner())
        scene->SparkleSpot(kKeysGroup, id, x, y);
}

void cScene15::Keys::Refresh()
{
    cScene15* scene = Owner();
    if (!scene)
        return;
    auto place = [this](int id, int x, int y) {
        Show(id, true);
        if (iGUIComponent* c = Component(id))
            c->SetPosition(ToScenePoint(x, y));
    };
    auto showOpaque = [this](std::initializer_list<int> ids) {
        for (int id : ids) {
            Show(id, true);
            if (iGUIComponent* c = Component(id))
                c->SetAlpha(1.0f);
        }
    };
    // Each keyhole is handled by itself. The final poses wait until its action, 151 here and 150
    // below, is no longer running, so a Refresh during the action does not jump to the end.
    if (GetSceneBit(kKey2Placed)) {
        EnableSpot(kKeyhole2, false);
        if (!scene->IsActionRunning(151)) {
            place(3332, 485, 270);
            place(3330, 479, 273);
            showOpaque({3343, 3344, 3345});
        }
    } else {
        SetSpot(kKeyhole2, kClickKeyhole2, EVT_CURSOR_GEARS);
        Sparkle(kKeyhole2, 558, 305);
    }
    if (GetSceneBit(kKey1Placed)) {
        EnableSpot(kKeyhole1, false);
        if (!scene->IsActionRunning(150)) {
            showOpaque({3340, 3341, 3342});
            place(3334, 490, 106);
        }
    } else {
        SetSpot(kKeyhole1, kClickKeyhole1, EVT_CURSOR_GEARS);
        Sparkle(kKeyhole1, 557, 141);
    }
}

// Bit and action must belong to the same keyhole: kKey1Placed goes with 150 and kKey2Placed with
// 151.
void cScene15::Keys::ClickKeyhole(int bit, int action)
{
    cScene15* scene = Owner();
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->ShowComment(GetSceneBit(kKey1Placed) || GetSceneBit(kKey2Placed) ? L"hint8" : L"hint7");
        return;
    }
    // Either key fits either keyhole.
    if (held != kStatueKey1 && held != kStatueKey2)
        return;
    // Set ahead of Refresh, which closes the keyhole by this bit, and ahead of the sound choice,
    // which counts this key: the first plays 407, the second 408.
    SetSceneBit(bit, true);
    scene->UseHeldItem();
    scene->PlayAction(action);
    Refresh();
    scene->RefreshLocation();
    scene->RestartSound(GetSceneBit(kKey1Placed) && GetSceneBit(kKey2Placed) ? 408 : 407);
}

bool cScene15::Keys::OnCloseUpEvent(int eventId, void*, int)
{
    cScene15* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kClickKeyhole1:
        ClickKeyhole(kKey1Placed, 150);
        break;
    case kClickKeyhole2:
        ClickKeyhole(kKey2Placed, 151);
        break;
    case kFinish:
        // The first key turns the statue; the second only fills its keyhole.
        if (scene->CrownOffered() && !GetSceneBit(kKeysDone)) {
            // The bit keeps a later kFinish from playing action 105 again.
            SetSceneBit(kKeysDone, true);
            scene->PlayAction(105, true);
            Close();
        } else if (scene->KeysComplete()) {
            Close();
        }
        // Tested apart from the branches above, since either of them may run with both keys in.
        if (scene->KeysComplete())
            scene->ClearMapInterest(7);
        break;
    default:
        break;
    }
    return false;
}
