#pragma once
#include <map>

class iGUIComponent;

// The gate's ghost face: ten pieces moved like a puppet between fixed poses by short scripts
// of timed motions. Poses and scripts are shared by every visit.
class cScene1Face {
public:
    struct sPiece {
        float x;
        float y;
        float angle; // radians
    };
    using FacePose = std::map<int, sPiece>;

    struct FaceMotion {
        int kind;           // the pose, 0-3
        float start;        // seconds after the script starts
        float duration;     // seconds to reach the pose
        float hold;         // from the end of the forward motion to the return; may be negative
        float returnDuration;
    };

    enum eScript { kCalm, kReactionA, kReactionB, kReactionC, kReactionD, kGateOpening };

    // The motion event (posted once per motion of a script).
    static constexpr int kMotionEvent = 121019;
    static constexpr int kForwardEvent = 121020;
    static constexpr int kReturnEvent = 121021;

    // Posts kMotionEvent for each motion of the script after its start time.
    static void Run(eScript script);
    // The reaction for the number of filled niches; nothing for 0 or 10.
    static void React(int filledNiches);
    // kMotionEvent: the forward motion now and the return after hold + duration.
    static void OnMotion(const FaceMotion* motion);
    // Tweens every piece of the pose (or its return pose) over the seconds.
    template <class Lookup>
    static void Animate(int kind, bool back, float seconds, Lookup find)
    {
        const FacePose* pose = back ? ReturnPose(kind) : Pose(kind);
        if (!pose || seconds == 0.0f)
            return;
        for (const auto& [id, piece] : *pose)
            AnimatePiece(find(id), piece, seconds);
    }
    // Every piece of the rest pose (calmed) or the possessed pose set at once.
    template <class Lookup>
    static void PlaceAtOnce(bool calmed, Lookup find)
    {
        for (const auto& [id, piece] : *Pose(calmed ? 0 : 1))
            SetPiece(find(id), piece);
    }

    static const FacePose* Pose(int kind);
    static const FacePose* ReturnPose(int kind);

private:
    static void AnimatePiece(iGUIComponent* window, const sPiece& piece, float seconds);
    static void SetPiece(iGUIComponent* window, const sPiece& piece);
};
