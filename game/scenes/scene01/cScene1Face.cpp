/*
 * Drives a face of ten windows, ids 23 to 26 and 28 to 33, between poses kept as constant tables.
 * Run posts one event for each motion of a script; OnMotion answers that event by posting a
 * forward event at once and a return event later, both carrying the same motion. Animate looks up
 * the pose for a motion's kind and tweens the pieces it names. The posted pointers aim at the
 * static tables below, so they stay valid however long an event waits.
 */
#include "game/scenes/scene01/cScene1Face.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;
constexpr int kEasing = 113;

using Pose = cScene1Face::FacePose;
using Motion = cScene1Face::FaceMotion;

cScene1Face::sPiece P(float x, float y, float degrees)
{
    return {x, y, degrees * kDegree};
}

const Pose& Rest()
{
    static const Pose pose = {
        {23, P(-0.09021f, 0.26913f, 0)}, {24, P(0.06615f, 0.27063f, 0)}, {25, P(-0.10374f, 0.27665f, 0)},
        {26, P(0.08269f, 0.28116f, 0)},  {28, P(-0.05413f, 0.11878f, 0)}, {29, P(0.03308f, 0.11727f, 0)},
        {30, P(-0.05713f, 0.1263f, 0)},  {31, P(0.03759f, 0.1278f, 0)},   {32, P(-0.09322f, 0.27815f, 0)},
        {33, P(0.06916f, 0.27815f, 0)},
    };
    return pose;
}

const Pose& Possessed()
{
    static const Pose pose = {
        {23, P(-0.0872f, 0.22553f, 13)},  {24, P(0.06766f, 0.22553f, -13)}, {25, P(-0.0985f, 0.2563f, 17)},
        {26, P(0.0744f, 0.2579f, -17)},   {28, P(-0.1263f, 0.07067f, 29)},  {29, P(0.10675f, 0.07367f, -29)},
        {30, P(-0.09171f, 0.13231f, 5)},  {31, P(0.07067f, 0.13231f, -5)},  {32, P(-0.09322f, 0.27815f, 0)},
        {33, P(0.06916f, 0.27815f, 0)},
    };
    return pose;
}

const Pose& BrowsUp()
{
    static const Pose pose = {{25, P(-0.09923f, 0.28567f, -8.5f)}, {26, P(0.07818f, 0.29168f, 9.4f)}};
    return pose;
}

const Pose& MouthOpen()
{
    static const Pose pose = {{28, P(-0.05413f, 0.10525f, -16)}, {29, P(0.03458f, 0.10374f, 19.7f)}};
    return pose;
}

const Pose& BrowsBack()
{
    // Copied from Rest, so a change to the rest pose also changes where the brows return to.
    static const Pose pose = {{25, Rest().at(25)}, {26, Rest().at(26)}};
    return pose;
}

const Pose& MouthBack()
{
    static const Pose pose = {{28, Rest().at(28)}, {29, Rest().at(29)}};
    return pose;
}

struct sScript {
    const Motion* motions;
    int count;
};

const Motion kCalmMotions[] = {{0, 0.0f, 2.2f, 0.0f, 0.0f}, {2, 0.8f, 2.0f, 1.0f, 1.5f}};
// A negative hold starts the return early: the mouth here needs 0.3 s to open, but its return is
// posted for 0.3 - 0.1 = 0.2 s.
const Motion kA[] = {{2, 0.0f, 0.3f, 0.3f, 0.3f}, {3, 0.0f, 0.3f, -0.1f, 0.7f}};
const Motion kB[] = {{2, 0.0f, 0.7f, 0.3f, 0.6f}, {3, 0.0f, 0.2f, 0.2f, 0.7f}};
const Motion kC[] = {{3, 0.0f, 1.5f, -1.0f, 0.9f}, {2, 0.2f, 0.9f, -0.3f, 1.0f}};
const Motion kD[] = {{2, 0.0f, 0.5f, -0.3f, 0.7f}, {3, 0.0f, 0.3f, -0.2f, 1.2f}};
const Motion kOpening[] = {{2, 0.0f, 1.0f, 0.0f, 0.0f}, {3, 0.0f, 1.0f, 0.0f, 0.0f}, {1, 1.6f, 2.0f, 0.0f, 0.0f}};

// Indexed by eScript, so the order must match that enum.
const sScript kScripts[] = {{kCalmMotions, 2}, {kA, 2}, {kB, 2}, {kC, 2}, {kD, 2}, {kOpening, 3}};

} // namespace

const cScene1Face::FacePose* cScene1Face::Pose(int kind)
{
    switch (kind) {
    case 0: return &Rest();
    case 1: return &Possessed();
    case 2: return &BrowsUp();
    case 3: return &MouthOpen();
    default: return nullptr;
    }
}

const cScene1Face::FacePose* cScene1Face::ReturnPose(int kind)
{
    if (kind == 2)
        return &BrowsBack();
    if (kind == 3)
        return &MouthBack();
    // Kinds 0 and 1 have no way back. Animate does nothing on null, so the return event that
    // OnMotion posts for them has no effect.
    return nullptr;
}

void cScene1Face::Run(eScript script)
{
    const sScript& s = kScripts[script];
    for (int i = 0; i < s.count; ++i)
        cEventQueue::Instance().Post(kMotionEvent, const_cast<Motion*>(&s.motions[i]), -1, s.motions[i].start);
}

void cScene1Face::React(int filledNiches)
{
    if (filledNiches <= 0 || filledNiches >= 10)
        return;
    // Seven filled niches give 7 % 4 = 3, the last entry, kReactionC; 4 and 8 give the first,
    // kReactionD.
    static const eScript byCount[4] = {kReactionD, kReactionA, kReactionB, kReactionC};
    Run(byCount[filledNiches % 4]);
}

void cScene1Face::OnMotion(const FaceMotion* motion)
{
    cEventQueue& queue = cEventQueue::Instance();
    void* data = const_cast<FaceMotion*>(motion);
    queue.Post(kForwardEvent, data, -1, 0.0f);
    queue.Post(kReturnEvent, data, -1, motion->hold + motion->duration);
}

void cScene1Face::AnimatePiece(iGUIComponent* window, const sPiece& piece, float seconds)
{
    cGUITransform* t = window ? window->GetTransform() : nullptr;
    if (!t)
        return;
    // Both tweens start from the window's present centre and angle, so a motion can cut into one
    // that is still running.
    t->Move(window->GetCentre(), {piece.x, piece.y}, seconds, -1, kEasing, true, 0.0f);
    t->Rotate(window->GetRotation(), piece.angle, seconds, -1, kEasing, 0.0f);
}

void cScene1Face::SetPiece(iGUIComponent* window, const sPiece& piece)
{
    if (!window)
        return;
    window->SetCentre({piece.x, piece.y});
    window->SetRotation(piece.angle);
}
