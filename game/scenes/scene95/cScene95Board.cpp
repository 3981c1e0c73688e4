/*
 * Keeps the two-wheel hexagon board: which piece lies where, how it is turned, and which link bars
 * light. Turning a wheel leaves its own slots alone; its centre's turn count drops by one, and
 * PieceAt maps positions to slots through that count, while marker windows circling the centre
 * carry the pieces on screen. SyncSharedCells then hands the two overlapping cells to the other
 * wheel. A clicked turn is counted only when its posted end event arrives, and EvaluateLinks runs
 * once s_turnsInProgress is back at zero.
 */
#include "game/scenes/scene95/cScene95.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/state/mathUtils.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
// One sixth of a turn, negative to match the turn counts, which go down: a count of -1 belongs to
// an angle of -60 degrees. Changing the sign here alone would part the picture from the logic.
constexpr float kStep = -kPi / 3.0f;
constexpr float kTurnTime = 0.5f;
// Longer than kTurnTime, so the markers' 0.5 s rotation is over before the end step settles the
// ring.
constexpr float kWheelEndDelay = 0.6f;
constexpr float kBarFade = 0.12f;
constexpr int kEasingPiece = 111;
constexpr int kEasingWheel = 131;
// Marker ids are the centre's main id plus 600 plus the slot: 728 to 733 for wheel 0 and 711 to
// 716 for wheel 1.
constexpr int kMarkerOffset = 600;

struct sPieceRow {
    int kind, home, main, second, third, cap, glow;
};
// By index: kind, home (6 centre, else the ring position), main, second, third, cap, glow.
constexpr sPieceRow kPieceRows[cScene95::kPieces] = {
    {0, 6, 128, 127, 126, 130, 129}, {1, 6, 111, 110, 109, 113, 112}, {2, 0, 142, 141, 140, -1, -1},
    {2, 1, 139, 138, 137, -1, -1},   {0, 2, 122, 121, 120, -1, -1},   {0, 3, 125, 124, 123, -1, -1},
    {0, 4, 133, 132, 131, -1, -1},   {0, 5, 136, 135, 134, -1, -1},   {1, 0, 116, 115, 114, -1, -1},
    {1, 1, 108, 107, 106, -1, -1},   {1, 2, 105, 104, 103, -1, -1},   {1, 5, 119, 118, 117, -1, -1},
};

// Colours of edges 0 to 5 of an unturned piece, by kind. Kinds 0 and 1 are the same all round, so
// turning them changes no link; only the two pieces of kind 2, numbers 2 and 3, have to face the
// right way.
constexpr int kKindColours[3][6] = {{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {2, 1, 1, 2, 0, 0}};
// Red, green and blue for each link colour, indexed by the colour the two edges share.
constexpr int kColourBytes[3][3] = {{67, 219, 225}, {99, 198, 70}, {226, 65, 236}};

// Pieces 2 and 3 are in both rows because they lie where the wheels overlap: positions 0 and 1 of
// wheel 0 are positions 4 and 3 of wheel 1.
constexpr int kHomeSlots[2][6] = {{2, 3, 4, 5, 6, 7}, {8, 9, 10, 3, 2, 11}};
constexpr int kCentres[2] = {0, 1};

struct sLinkRow {
    int bar, colour, wheel, a, b, edgeA, edgeB;
};
constexpr int C = cScene95::kCentre;
// Bars must stay in rising order without gaps, as Shimmer finds a link by its bar number less 243.
// Row 246 reads: on wheel 0, edge 0 of the piece at position 1 must meet edge 3 of the piece at
// position 0 in colour 2. At home those are pieces 3 and 2, and it is the only link in that
// colour.
constexpr sLinkRow kLinkRows[cScene95::kLinks] = {
    {243, 0, 0, 4, 3, 3, 0}, {244, 0, 0, 3, 2, 2, 5}, {245, 0, 0, 2, 1, 1, 4}, {246, 2, 0, 1, 0, 0, 3},
    {247, 0, 0, 0, 5, 5, 2}, {248, 0, 0, 5, 4, 4, 1}, {249, 0, 0, 4, C, 2, 5}, {250, 1, 1, 0, 1, 3, 0},
    {251, 1, 1, 5, C, 3, 0}, {252, 1, 1, C, 2, 3, 0}, {253, 1, 1, 2, 1, 1, 4}, {254, 1, 1, 4, 5, 1, 4},
    {255, 1, 1, 5, 0, 2, 5}, {256, 1, 1, 3, 2, 2, 5}, {257, 0, 0, 3, C, 1, 4}, {258, 0, 0, 2, C, 0, 3},
    {259, 0, 0, 1, C, 5, 2}, {260, 0, 0, 0, C, 4, 1}, {261, 0, 0, 5, C, 3, 0}, {262, 1, 1, 4, C, 2, 5},
    {263, 1, 1, 3, C, 1, 4}, {264, 1, 1, 1, C, 5, 2}, {265, 1, 1, 0, C, 4, 1},
};

// The scramble: runs of instant turns of one wheel (0 A, 1 B), then the two shared pieces
// turned twice each.
struct sRun {
    int wheel, turns;
};
// The list is fixed, so the scrambled board is the same each time. Six turns of a wheel bring it
// round, so the run of 7 has the effect of one.
constexpr sRun kScramble[] = {
    {0, 1}, {1, 7}, {0, 1}, {1, 4}, {0, 1}, {1, 1}, {0, 1}, {1, 3}, {0, 5}, {1, 1},
    {0, 5}, {1, 2}, {0, 1}, {1, 2}, {0, 1}, {1, 5}, {0, 5}, {1, 1}, {0, 2}, {1, 2},
    {0, 1}, {1, 2}, {0, 5}, {1, 4}, {0, 1}, {1, 5}, {0, 4}, {1, 1}, {0, 1},
};
// Wheel turns move ring pieces without turning them, so these are what set pieces 2 and 3 askew,
// each at a count of -2. Four more turns straighten them.
constexpr int kScramblePieceTurns[] = {2, 2, 3, 3};

int Mod6(int v)
{
    // The % operator keeps the sign of a negative value, and turn counts run below zero: -1 % 6 is
    // -1, which this brings to 5.
    return ((v % 6) + 6) % 6;
}

// Answers null for a missing group, an id of -1 or an id the group lacks, so rows without a cap or
// glow need no special case.
iGUIComponent* Find(cGUIMenu* group, int id)
{
    return group && id >= 0 && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

} // namespace

// --- Piece ---

int cScene95::Piece::EdgeColour(int edge) const
{
    // A piece not yet set up has kind -1; its answer of -1 makes IsLinkLit treat the link as
    // unlit.
    if (kind < 0 || kind > 2)
        return -1;
    // For a piece of kind 2 turned once, the count is -1 and edge 0 reads entry 5, colour 0, where
    // it showed colour 2 before.
    return kKindColours[kind][Mod6(edge + turns)];
}

void cScene95::Piece::SetCentre(float x, float y)
{
    for (iGUIComponent* c : {main, second, third, highlight})
        if (c)
            c->SetCentre({x, y});
}

void cScene95::Piece::SetAngle(float angle)
{
    for (iGUIComponent* c : {main, second, highlight, third})
        if (c)
            c->SetRotation(angle);
}

void cScene95::Piece::TurnInstantly()
{
    for (iGUIComponent* c : {main, second, highlight, third})
        if (c)
            c->SetRotation(c->GetRotation() + kStep);
    // The count must change together with the rotation above, since links are judged by the count
    // and never by the angle on screen.
    --turns;
}

void cScene95::Piece::StartTurn()
{
    ++s_turnsInProgress;
    // Disabled until EndTurn, so a piece cannot be clicked again in mid-turn. Its count also stays
    // as it was until then, and the pending event below is what LandTurns and TurnsLandSolved go
    // by.
    if (main)
        main->SetEnabled(false);
    for (iGUIComponent* c : {main, highlight, second, third})
        if (c)
            c->GetTransform()->RotateBy(kStep, kTurnTime, -1, kEasingPiece, 0.0f);
    PostEvent(kPieceTurnEnd, kTurnTime, index);
}

void cScene95::Piece::EndTurn()
{
    // Disabling the piece ends its hover, and UpdateHover then stops everything running on the
    // highlight, its rotation included. Copying the main window's angle brings the two back in
    // line.
    if (highlight && main)
        highlight->SetRotation(main->GetRotation());
    if (main)
        main->SetEnabled(true);
    --turns;
    --s_turnsInProgress;
}

// --- Geometry ---

Vec2 cScene95::Turned(Vec2 point, Vec2 pivot, float angle)
{
    // Plain rotation about the pivot: the point (1, 0) about the origin by -60 degrees lands on
    // about (0.5, -0.87).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = point.x - pivot.x;
    const float dy = point.y - pivot.y;
    return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}

Vec2 cScene95::MainCentre(const Piece& piece) const
{
    if (piece.main)
        return piece.main->GetCentre();
    // Without a window the piece counts as standing at home, so geometry still has a position to
    // work with. The index must already be set.
    return m_homeCentres[static_cast<std::size_t>(piece.index)];
}

cScene95::Piece* cScene95::FindPiece(int index)
{
    // Pieces carry index -1 until SetupPieces runs, and the second test keeps a search for -1 from
    // matching them.
    for (Piece& p : m_pieces)
        if (p.index == index && index >= 0)
            return &p;
    return nullptr;
}

int cScene95::PieceAt(int wheel, int position) const
{
    const Wheel& w = GetWheel(wheel);
    if (position == kCentre)
        return w.centre;
    // Slots travel with the wheel and positions stand still. After one turn of wheel 0 from home
    // the count is -1, so position 1 reads slot 0, which is piece 2, moved on from position 0.
    return w.slots[static_cast<std::size_t>(Mod6(position + GetPiece(w.centre).turns))];
}

// --- Building ---

void cScene95::SetupPieces()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr;
    for (int i = 0; i < kPieces; ++i) {
        const sPieceRow& row = kPieceRows[i];
        Piece& p = m_pieces[static_cast<std::size_t>(i)];
        p.index = i;
        p.kind = row.kind;
        p.home = row.home;
        p.turns = 0;
        p.mainId = row.main;
        p.secondId = row.second;
        p.highlightId = row.second + 100;
        p.thirdId = row.third;
        p.capId = row.cap;
        p.glowId = row.glow;
        p.main = Find(group, p.mainId);
        p.second = Find(group, p.secondId);
        p.highlight = Find(group, p.highlightId);
        p.third = Find(group, p.thirdId);
        p.cap = Find(group, p.capId);
        p.glow = Find(group, p.glowId);
        if (p.main) {
            p.main->SetEnabled(true);
            p.main->SetVisible(true);
            p.main->SetPixelHitTest(true, 0.0f);
            // The tag comes back as the event's parameter. For the centres it doubles as the wheel
            // number, which works because the centres of wheels 0 and 1 are pieces 0 and 1.
            p.main->SetEventTag(i);
            p.main->SetClickEvent(p.IsCentre() ? kCentreClick : kPieceClick);
            p.main->SetRightClickEvent(kPieceRightClick);
            p.main->SetHoverEvent(EVT_CURSOR_FINGER);
        }
        // These two are driven by alpha alone. User flag 0 tells UpdateHover that the highlight is
        // not lit.
        for (iGUIComponent* c : {p.highlight, p.glow})
            if (c) {
                c->SetEnabled(false);
                c->SetVisible(true);
                c->SetUserFlags(0);
            }
        if (p.glow)
            p.glow->SetAlpha(0.0f);
        if (group)
            for (int id : {p.secondId, p.highlightId, p.capId, p.glowId})
                if (id >= 0 && group->HasComponent(id))
                    group->MoveComponentToFront(id);
        // HomeLayout returns pieces to these points, so they have to be read before anything moves
        // the windows.
        m_homeCentres[static_cast<std::size_t>(i)] = MainCentre(p);
    }
}

void cScene95::MakeMarkers(int wheel)
{
    Wheel& w = m_wheels[static_cast<std::size_t>(wheel)];
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr;
    const Piece& centre = GetPiece(w.centre);
    for (int i = 0; i < 6; ++i) {
        const Piece& p = GetPiece(w.slots[static_cast<std::size_t>(i)]);
        const int id = centre.mainId + kMarkerOffset + i;
        // HomeLayout comes here again on every reset and skip, so markers from the first call are
        // found by id and used again.
        iGUIComponent* marker = Find(group, id);
        if (!marker && group)
            if (cHotlink* made = gui->AddHotlink(kGuid))
                made->Init(0, id, {0.0f, 0.0f}, {0.0f, 0.0f});
        marker = Find(group, id);
        // The marker is laid exactly over its piece, with its rotation cleared first because an
        // earlier turn may have left one.
        if (marker && p.main) {
            marker->SetRotation(0.0f);
            marker->SetPosition(*p.main->GetPosition());
            marker->SetSize(*p.main->GetSize());
        }
        w.markers[static_cast<std::size_t>(i)] = marker;
        // The starting point of the slot, not of a piece: pieces change slots through the shared
        // cells, while this point and the angle always give the slot's place.
        w.markerHome[static_cast<std::size_t>(i)] = m_homeCentres[static_cast<std::size_t>(p.index)];
        w.markerAngle[static_cast<std::size_t>(i)] = 0.0f;
    }
}

void cScene95::BuildBoard()
{
    SetupPieces();
    // Sets the centres and slots, which Scramble and EvaluateLinks both need.
    HomeLayout();
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr;
    for (int i = 0; i < kLinks; ++i) {
        const sLinkRow& row = kLinkRows[i];
        Link& l = m_links[static_cast<std::size_t>(i)];
        l.bar = row.bar;
        l.colour = row.colour;
        l.wheel = row.wheel;
        l.cellA = row.a;
        l.cellB = row.b;
        l.edgeA = row.edgeA;
        l.edgeB = row.edgeB;
        l.component = Find(group, row.bar);
        if (l.component) {
            // Bars stay visible throughout and are shown or hidden by alpha only.
            l.component->SetAlpha(0.0f);
            l.component->SetVisible(true);
        }
    }
    Scramble();
    EvaluateLinks(0.0f, true, true);
}

void cScene95::HomeLayout()
{
    // All pieces go home before the loop below, because MakeMarkers copies position and size from
    // the windows as they stand.
    for (Piece& p : m_pieces) {
        const Vec2 home = m_homeCentres[static_cast<std::size_t>(p.index)];
        p.SetCentre(home.x, home.y);
        p.SetAngle(0.0f);
        p.turns = 0;
    }
    for (int w = 0; w < 2; ++w) {
        Wheel& wheel = m_wheels[static_cast<std::size_t>(w)];
        wheel.centre = kCentres[w];
        wheel.other = 1 - w;
        wheel.turning = false;
        for (int i = 0; i < 6; ++i)
            wheel.slots[static_cast<std::size_t>(i)] = kHomeSlots[w][i];
        MakeMarkers(w);
    }
}

void cScene95::Scramble()
{
    for (const sRun& run : kScramble)
        for (int i = 0; i < run.turns; ++i)
            TurnWheelInstantly(run.wheel);
    for (int index : kScramblePieceTurns)
        m_pieces[static_cast<std::size_t>(index)].TurnInstantly();
}

// --- Wheels ---

void cScene95::SyncSharedCells(int wheel)
{
    Wheel& a = m_wheels[0];
    Wheel& b = m_wheels[1];
    auto slotOf = [this](const Wheel& w, int position) {
        // The slot that currently lies at a position, by the same reckoning as PieceAt, but for
        // writing.
        return static_cast<std::size_t>(Mod6(position + GetPiece(w.centre).turns));
    };
    // The turned wheel is the source and the other one is corrected. After one turn of wheel 0
    // from home its positions 0 and 1 hold pieces 7 and 2, which go to positions 4 and 3 of wheel
    // 1. The turned centre's count must already be lowered, or the old pieces would be copied.
    if (wheel == 0) {
        b.slots[slotOf(b, 4)] = PieceAt(0, 0);
        b.slots[slotOf(b, 3)] = PieceAt(0, 1);
    } else {
        a.slots[slotOf(a, 0)] = PieceAt(1, 4);
        a.slots[slotOf(a, 1)] = PieceAt(1, 3);
    }
}

void cScene95::FollowMarkers(int wheel, bool force)
{
    Wheel& w = m_wheels[static_cast<std::size_t>(wheel)];
    const Vec2 pivot = MainCentre(GetPiece(w.centre));
    for (std::size_t i = 0; i < 6; ++i) {
        // The stored angle is already the target of a running turn, so a forced call puts the
        // pieces at the end of it.
        float angle = w.markerAngle[i];
        // Mid-turn the marker's tween holds the live angle.
        if (!force && w.markers[i])
            angle = w.markers[i]->GetRotation();
        const Vec2 at = Turned(w.markerHome[i], pivot, angle);
        // Only the centre moves; the piece keeps its own rotation, so a wheel's turn never changes
        // which way an edge faces.
        m_pieces[static_cast<std::size_t>(w.slots[i])].SetCentre(at.x, at.y);
    }
}

void cScene95::TurnWheelInstantly(int wheel)
{
    Wheel& w = m_wheels[static_cast<std::size_t>(wheel)];
    // Lowered before the sync at the end, which reads positions through this count.
    --m_pieces[static_cast<std::size_t>(w.centre)].turns;
    const Vec2 pivot = MainCentre(GetPiece(w.centre));
    for (std::size_t i = 0; i < 6; ++i) {
        // Angles add up without wrapping until HomeLayout sets them back to zero, so each turn
        // goes on from the last one.
        w.markerAngle[i] += kStep;
        if (w.markers[i])
            w.markers[i]->SetRotationAboutPivot(w.markerAngle[i], pivot);
    }
    FollowMarkers(wheel, true);
    SyncSharedCells(wheel);
}

void cScene95::StartWheelTurn(int wheel)
{
    Wheel& w = m_wheels[static_cast<std::size_t>(wheel)];
    Piece& centre = m_pieces[static_cast<std::size_t>(w.centre)];
    Piece& other = m_pieces[static_cast<std::size_t>(GetWheel(w.other).centre)];
    w.turning = true;
    ++s_turnsInProgress;
    if (centre.main)
        centre.main->SetEnabled(false);
    if (centre.glow)
        centre.glow->SetAlpha(1.0f);
    // The wheels share two cells, and the other wheel's slots are put right only when this turn
    // ends. Its centre therefore takes no click until then.
    if (other.main)
        other.main->SetEnabled(false);
    const Vec2 pivot = MainCentre(centre);
    for (std::size_t i = 0; i < 6; ++i) {
        const float from = w.markerAngle[i];
        // Stored as the target straight away, with the old value kept as the start of the
        // animation. FollowMarkers can then finish the turn early or late with the same result.
        w.markerAngle[i] += kStep;
        if (w.markers[i])
            w.markers[i]->GetTransform()->RotateAboutPivot(pivot, from, w.markerAngle[i], kTurnTime, -1,
                                                           kEasingWheel, 0.0f);
    }
    PostEvent(kWheelTurnEnd, kWheelEndDelay, centre.index);
}

void cScene95::FinishWheelTurn(int wheel)
{
    Wheel& w = m_wheels[static_cast<std::size_t>(wheel)];
    Piece& centre = m_pieces[static_cast<std::size_t>(w.centre)];
    Piece& other = m_pieces[static_cast<std::size_t>(GetWheel(w.other).centre)];
    w.turning = false;
    if (centre.highlight && centre.main)
        centre.highlight->SetRotation(centre.main->GetRotation());
    if (centre.main)
        centre.main->SetEnabled(true);
    if (centre.glow)
        centre.glow->SetAlpha(0.0f);
    // The turn counts from here on, and the sync below depends on it.
    --centre.turns;
    --s_turnsInProgress;
    if (other.main)
        other.main->SetEnabled(true);
    SyncSharedCells(wheel);
}

// --- Turns ---

void cScene95::StopTurnTweens()
{
    auto stop = [](iGUIComponent* c) {
        if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
            t->StopAll();
    };
    for (Piece& p : m_pieces)
        for (iGUIComponent* c : {p.main, p.second, p.highlight, p.third})
            stop(c);
    for (Wheel& w : m_wheels)
        for (iGUIComponent* marker : w.markers)
            stop(marker);
}

void cScene95::OnPieceClick(int index)
{
    // Centre pieces turn their whole wheel through OnCentreClick instead.
    Piece* p = FindPiece(index);
    if (!p || p->IsCentre() || !PuzzleLifecycle().TakesMove())
        return;
    PuzzleLifecycle().Begin(m_turnRun);
    RestartSound(kSoundPieceTurn);
    p->StartTurn();
    // All bars go dark while anything turns and are placed and lit afresh when the last turn ends.
    FadeBarsOut(kBarFade);
}

void cScene95::OnPieceTurnEnd(int index)
{
    Piece* p = FindPiece(index);
    if (!p)
        return;
    p->EndTurn();
    // Several turns may overlap, and the links are judged only when the last one has ended.
    if (s_turnsInProgress <= 0) {
        PuzzleLifecycle().Done(m_turnRun);
        EvaluateLinks(kBarFade, true, true);
    }
}

void cScene95::OnCentreClick(int wheel)
{
    if ((wheel != 0 && wheel != 1) || !PuzzleLifecycle().TakesMove())
        return;
    PuzzleLifecycle().Begin(m_turnRun);
    RestartSound(kSoundWheelTurn);
    StartWheelTurn(wheel);
    FadeBarsOut(kBarFade);
}

void cScene95::OnWheelTurnEnd(int centreIndex)
{
    for (int w = 0; w < 2; ++w) {
        if (GetWheel(w).centre != centreIndex)
            continue;
        // Update's last step may have stopped short of the end, and it no longer follows once the
        // turning flag is cleared. This sets the ring on its exact angles.
        FollowMarkers(w, true);
        FinishWheelTurn(w);
        if (s_turnsInProgress <= 0) {
            PuzzleLifecycle().Done(m_turnRun);
            EvaluateLinks(kBarFade, true, true);
        }
        return;
    }
}

// --- Links ---

bool cScene95::IsLinkLit(int link, int* colour) const
{
    const Link& l = GetLink(link);
    const int a = EdgeOf(l, true);
    const int b = EdgeOf(l, false);
    if (colour)
        *colour = a;
    // Lit means only that the edges agree, in whatever colour. Two pieces of kind 1 meeting on
    // link 243 light it in colour 1, though IsLinkRight wants colour 0.
    return a >= 0 && a == b;
}

int cScene95::EdgeOf(const Link& l, bool first) const
{
    const int index = PieceAt(l.wheel, first ? l.cellA : l.cellB);
    if (index < 0 || index >= kPieces)
        return -1;
    return GetPiece(index).EdgeColour(first ? l.edgeA : l.edgeB);
}

bool cScene95::IsLinkRight(int link) const
{
    int colour = -1;
    return IsLinkLit(link, &colour) && colour == GetLink(link).colour;
}

void cScene95::FadeBarsOut(float seconds)
{
    for (Link& l : m_links)
        HideBar(l, seconds);
}

iGUIComponent* cScene95::StillBar(Link& l)
{
    // Shimmer keeps posting itself, so without this cancel it would go on changing the alpha of a
    // bar that is being hidden.
    cEventQueue::Instance().CancelPendingMatching(kShimmer, nullptr, l.bar);
    iGUIComponent* c = l.component;
    if (c)
        if (cGUITransform* t = c->GetTransformIfMade())
            t->StopAll();
    return c;
}

void cScene95::ShowBar(Link& l, float seconds)
{
    iGUIComponent* c = StillBar(l);
    if (!c)
        return;
    if (seconds <= 0.0f) {
        c->SetAlpha(1.0f);
        PostEvent(kShimmer, 0.0f, l.bar);
    } else {
        FadeComponent(c, c->GetAlpha(), 1.0f, seconds, -1, 0);
        // The shimmer waits for the fade to finish, so the two do not work on the alpha at once.
        PostEvent(kShimmer, seconds, l.bar);
    }
}

void cScene95::HideBar(Link& l, float seconds)
{
    iGUIComponent* c = StillBar(l);
    if (!c)
        return;
    if (seconds <= 0.0f)
        c->SetAlpha(0.0f);
    else
        FadeComponent(c, c->GetAlpha(), 0.0f, seconds, -1, 0);
}

void cScene95::Shimmer(int bar)
{
    if (bar < kFirstBar || bar >= kFirstBar + kLinks)
        return;
    iGUIComponent* c = m_links[static_cast<std::size_t>(bar - kFirstBar)].component;
    // h is both the length of this dip and the wait until the next one; l is the alpha it goes to.
    // The chain ends only when StillBar cancels the pending event.
    const float h = RandomRange(0.1f, 0.3f);
    const float l = RandomRange(0.7f, 0.9f);
    FadeComponent(c, 1.0f, l, h, -1, 125);
    PostEvent(kShimmer, h, bar);
}

int cScene95::EvaluateLinks(float seconds, bool showLit, bool hideUnlit)
{
    const Vec2 lift = pixelSizeToWorld(0, 16);
    int right = 0;
    for (int i = 0; i < kLinks; ++i) {
        Link& l = m_links[static_cast<std::size_t>(i)];
        const Vec2 a = MainCentre(GetPiece(PieceAt(l.wheel, l.cellA)));
        const Vec2 b = MainCentre(GetPiece(PieceAt(l.wheel, l.cellB)));
        if (iGUIComponent* c = l.component) {
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            // The bar is first laid flat from centre a, as long as the distance between the two
            // centres, and then swung about a until it points at b. A rotation left from the last
            // layout would spoil the placing.
            c->SetRotation(0.0f);
            c->SetSize({std::sqrt(dx * dx + dy * dy), c->GetSize()->y});
            c->SetPosition({a.x, a.y + lift.y});
            c->SetRotationAboutPivot(std::atan2(dy, dx), a);
        }
        int colour = -1;
        if (IsLinkLit(i, &colour)) {
            if (showLit) {
                if (l.component)
                    l.component->SetColourBytes(kColourBytes[colour][0], kColourBytes[colour][1],
                                                kColourBytes[colour][2]);
                ShowBar(l, seconds);
            }
            // A lit bar counts only in its own colour, and it counts even without a window, so the
            // result rests on the board's data alone.
            if (colour == l.colour)
                ++right;
        } else if (hideUnlit) {
            HideBar(l, seconds);
        }
    }
    // Each call that finds all 23 right does this again, including one on a board already solved,
    // so the solved step has to bear being repeated.
    if (right == kLinks) {
        RestartSound(kSoundSolved);
        PostEvent(kSolved);
    }
    return right;
}

// --- Hover ---

void cScene95::UpdateHover()
{
    const Vec2 mouse = getMouseWorldPos();
    const bool solved = GetSceneBit(kBitSolved);
    for (Piece& p : m_pieces) {
        if (!p.highlight)
            continue;
        // A turning piece is disabled and so counts as not hovered, and its highlight fades out
        // during the turn.
        const bool hot = !solved && p.main && p.main->IsEnabled() && p.main->IsMouseOver(mouse.x, mouse.y);
        // The flag remembers which way the last fade went, so a fade starts only on a change and
        // not again each frame.
        const bool lit = p.highlight->GetUserFlags() == 1;
        if (hot && !lit) {
            if (cGUITransform* t = p.highlight->GetTransformIfMade())
                t->StopAll();
            FadeComponent(p.highlight, p.highlight->GetAlpha(), 0.5f, 0.25f, -1, 0);
            p.highlight->SetUserFlags(1);
        } else if (!hot && lit) {
            // The fade-in may still be running and would pull against the fade-out started next.
            if (cGUITransform* t = p.highlight->GetTransformIfMade())
                t->StopAll();
            FadeComponent(p.highlight, p.highlight->GetAlpha(), 0.0f, 0.05f, -1, 0);
            p.highlight->SetUserFlags(0);
        }
    }
}
