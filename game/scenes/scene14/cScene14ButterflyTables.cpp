/*
 * Builds the swarm's seats, flight paths and take-off order from a generator with a fixed seed and
 * hands out read-only pointers into them. The sTables constructor draws seats, then paths, then
 * take-offs from one shared generator, so adding, removing or reordering a single draw changes the
 * values made after it. The accessors go through Tables(), which builds on the first call and
 * keeps the result, so the pointers stay valid between calls.
 */
#include "game/scenes/scene14/cScene14ButterflyTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace scene14 {
namespace {

// Its own generator, so that the tables never depend on the game's random numbers.
class cTableRandom {
public:
    // Steps a 64-bit linear congruential state and uses 24 bits of it, a width a float holds
    // exactly. The unit value is therefore below 1, though the scaled sum can still round up to b.
    float Next(float a, float b)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        const float unit = static_cast<float>((m_state >> 40) & 0xFFFFFF) / 16777216.0f;
        return a + (b - a) * unit;
    }
    // Half-open: NextInt(9, 18) gives 9 to 17. The min catches a float that rounded up to the full
    // width, which would otherwise return b.
    int NextInt(int a, int b) { return std::min(b - 1, a + static_cast<int>(Next(0.0f, static_cast<float>(b - a)))); }

private:
    std::uint64_t m_state = 0x5c14b077e4f1e5ull;
};

constexpr float kMinX = -0.942f, kMaxX = 0.954f, kMinY = -0.547f, kMaxY = 0.549f;
constexpr float kMinPitch = -3.5f, kMaxPitch = 2.0f;
constexpr float kMinYaw = -5.5f, kMaxYaw = 4.0f;
constexpr float kMinRoll = -5.8f, kMaxRoll = 6.4f;
constexpr int kTinted = 44;

// Kinds: 0 red, 1 blue, 2 green, 3 yellow, 4 magenta, in blocks of the seat order.
struct sBlock {
    // Inclusive index; a block starts right after the previous one's last, so {29, 3} covers 0 to
    // 29 and {56, 2} covers 30 to 56.
    int last;
    int kind;
};
// The last values must rise and end at kButterflyCount - 1, here 302, because MakeSeats uses them
// directly as indices into the seats.
constexpr sBlock kBlocks[] = {{29, 3},   {56, 2},   {66, 3},   {72, 4},   {94, 2},   {95, 3},   {114, 2},
                              {126, 3},  {139, 1},  {207, 0},  {214, 1},  {223, 2},  {263, 0},  {302, 4}};

constexpr int kTints[35][3] = {
    {255, 207, 240}, {220, 251, 130}, {255, 230, 180}, {200, 230, 255}, {255, 190, 190}, {230, 200, 255},
    {190, 255, 210}, {255, 245, 160}, {255, 215, 215}, {210, 210, 255}, {240, 255, 200}, {255, 200, 150},
    {180, 240, 255}, {250, 220, 250}, {225, 255, 235}, {255, 235, 205}, {205, 245, 190}, {245, 205, 225},
    {215, 235, 250}, {255, 250, 210}, {235, 215, 195}, {200, 255, 255}, {255, 180, 220}, {230, 240, 170},
    {210, 190, 240}, {255, 225, 160}, {190, 220, 200}, {250, 240, 240}, {220, 200, 180}, {240, 230, 255},
    {200, 215, 160}, {255, 210, 200}, {185, 205, 245}, {245, 250, 225}, {230, 185, 205},
};

constexpr ButterflySeat kFirstSeat{3, -0.482f, 0.09f, 1.1f, -2.6f, 0.0f, 255, 255, 255};
constexpr ButterflySeat kLastSeat{4, 0.913f, -0.491f, 1.1f, 0.6f, 0.0f, 255, 255, 255};
constexpr ButterflyTakeOff kFirstTakeOffs[] = {{20, 0.109f}, {4, 0.151f}, {10, 0.19f}, {19, 0.213f}, {23, 0.229f}};
constexpr float kLastDelay = 6.227f;

struct sTables {
    std::array<ButterflySeat, kButterflyCount> seats{};
    // The paths lie end to end: path p is the length[p] entries from first[p]. Offsets are kept
    // instead of pointers because the vector may move its storage while it grows.
    std::vector<ButterflySeat> points;
    std::array<int, kButterflyPathCount> first{};
    std::array<int, kButterflyPathCount> length{};
    std::array<ButterflyTakeOff, kButterflyCount> takeOffs{};

    sTables()
    {
        cTableRandom random;
        MakeSeats(random);
        MakePaths(random);
        MakeTakeOffs(random);
    }

    void MakeSeats(cTableRandom& random)
    {
        int first = 0;
        for (const sBlock& block : kBlocks) {
            // Butterflies of a block rest together, around a spot of their own.
            const float cx = random.Next(-0.8f, 0.8f);
            const float cy = random.Next(-0.42f, 0.42f);
            for (int i = first; i <= block.last; ++i) {
                ButterflySeat& s = seats[static_cast<size_t>(i)];
                s.kind = block.kind;
                // Adding two draws makes offsets near the spot likelier than the extremes of 0.36,
                // so a block thins out towards its edge. The clamp can pile seats up on the border
                // but keeps them in range.
                s.x = std::clamp(cx + random.Next(-0.18f, 0.18f) + random.Next(-0.18f, 0.18f), kMinX, kMaxX);
                s.y = std::clamp(cy + random.Next(-0.12f, 0.12f) + random.Next(-0.12f, 0.12f), kMinY, kMaxY);
                s.pitch = random.Next(kMinPitch, kMaxPitch);
                s.yaw = random.Next(kMinYaw, kMaxYaw);
                s.roll = random.Next(kMinRoll, kMaxRoll);
            }
            first = block.last + 1;
        }
        // Written after the loop, so the draws spent on these two seats still happen and the other
        // seats do not depend on the fixed ones.
        seats.front() = kFirstSeat;
        seats.back() = kLastSeat;
        // 44 tinted butterflies wear the 35 tints, every tint at least once.
        for (int j = 0; j < kTinted;) {
            // Gives 1 to 301, which leaves the two fixed seats white.
            const int i = random.NextInt(1, kButterflyCount - 1);
            ButterflySeat& s = seats[static_cast<size_t>(i)];
            // A seat that already has a tint is skipped without advancing j, so 44 different seats
            // are tinted. The test works because no row of kTints is pure white. Tints 0 to 8 come
            // round a second time, for j from 35 to 43.
            if (s.red != 255 || s.green != 255 || s.blue != 255)
                continue;
            s.red = kTints[j % 35][0];
            s.green = kTints[j % 35][1];
            s.blue = kTints[j % 35][2];
            ++j;
        }
    }

    void MakePaths(cTableRandom& random)
    {
        for (int p = 0; p < kButterflyPathCount; ++p) {
            first[static_cast<size_t>(p)] = static_cast<int>(points.size());
            const int n = p == 0 ? 10 : random.NextInt(9, 18);
            length[static_cast<size_t>(p)] = n;
            ButterflySeat point;
            float heading, turn, step;
            if (p == 0) {
                point.x = -0.5119f, point.y = 0.1752f;
                heading = 0.9f, turn = -0.02f, step = 0.068f;
            } else {
                point.x = random.Next(-0.8f, 0.8f), point.y = random.Next(-0.4f, 0.3f);
                heading = random.Next(0.3f, 2.8f), turn = random.Next(-0.12f, 0.12f), step = random.Next(0.07f, 0.14f);
            }
            float yaw = random.Next(-1.5f, 1.5f);
            for (int k = 0; k < n; ++k) {
                point.pitch = random.Next(-0.9f, -0.3f);
                // The yaw is a running sum, so neighbouring points differ by at most 0.35 and the
                // butterfly does not spin between them. Pitch and roll are drawn afresh for each
                // point.
                point.yaw = yaw += random.Next(-0.35f, 0.35f);
                point.roll = random.Next(-0.3f, 0.3f);
                points.push_back(point);
                point.x += std::cos(heading) * step;
                point.y += std::sin(heading) * step;
                heading += turn + random.Next(-0.15f, 0.15f);
            }
            if (p == 0) {
                // The first path ends where it is known to end; its points lie evenly between.
                const float x0 = -0.5119f, y0 = 0.1752f, x1 = -0.084f, y1 = 0.5945f;
                // Path 0 comes first in the vector, so k indexes its points directly. Only x and y
                // are replaced; the angles drawn above stay.
                for (int k = 0; k < n; ++k) {
                    const float u = static_cast<float>(k) / static_cast<float>(n - 1);
                    points[static_cast<size_t>(k)].x = x0 + (x1 - x0) * u;
                    // The added term is zero at both ends and 0.015 at u = 0.5, a slight arch that
                    // leaves the end points exact.
                    points[static_cast<size_t>(k)].y = y0 + (y1 - y0) * u + 0.06f * u * (1.0f - u);
                }
            }
        }
    }

    void MakeTakeOffs(cTableRandom& random)
    {
        std::vector<int> rest;
        for (int i = 0; i < kButterflyCount; ++i)
            if (std::none_of(std::begin(kFirstTakeOffs), std::end(kFirstTakeOffs),
                             [i](const ButterflyTakeOff& t) { return t.index == i; }))
                rest.push_back(i);
        // A Fisher-Yates shuffle: the upper bound i + 1 is exclusive, so an entry may also stay
        // where it is.
        for (int i = static_cast<int>(rest.size()) - 1; i > 0; --i)
            std::swap(rest[static_cast<size_t>(i)], rest[static_cast<size_t>(random.NextInt(0, i + 1))]);
        const int given = static_cast<int>(std::size(kFirstTakeOffs));
        for (int k = 0; k < given; ++k)
            takeOffs[static_cast<size_t>(k)] = kFirstTakeOffs[k];
        const float from = kFirstTakeOffs[given - 1].delay;
        const int steps = kButterflyCount - given;
        for (int k = given; k < kButterflyCount; ++k) {
            const int n = k - given + 1;
            // Slots are one step apart and the jitter stays within 0.4 of a step, so neighbours
            // keep at least about 0.2 of a step between them and the delays rise. With 298 steps
            // from 0.229 to 6.227 a step is about 0.02 seconds. The last slot has no jitter and
            // lands on kLastDelay.
            const float jitter = n == steps ? 0.0f : random.Next(-0.4f, 0.4f);
            takeOffs[static_cast<size_t>(k)] = {rest[static_cast<size_t>(k - given)],
                                                from + (kLastDelay - from) * (static_cast<float>(n) + jitter) / steps};
        }
    }
};

const sTables& Tables()
{
    // A function-local static is constructed once, on the first call, even when several threads
    // arrive together.
    static const sTables tables;
    return tables;
}

} // namespace

const ButterflySeat* ButterflySeats()
{
    return Tables().seats.data();
}

ButterflyRoute ButterflyPath(int pathNumber)
{
    if (pathNumber < 0 || pathNumber >= kButterflyPathCount)
        return {};
    const sTables& t = Tables();
    return {&t.points[static_cast<size_t>(t.first[static_cast<size_t>(pathNumber)])],
            t.length[static_cast<size_t>(pathNumber)]};
}

// Butterfly 2 flies path 76 % 61 = 15, and butterfly 61 shares path 0 with butterfly 0.
ButterflyRoute ButterflyRouteOf(int index)
{
    if (index < 0 || index >= kButterflyCount)
        return {};
    // 38 and 61 share no factor: every path is flown by four or five butterflies.
    return ButterflyPath(index * 38 % kButterflyPathCount);
}

const ButterflyTakeOff* ButterflyTakeOffs()
{
    return Tables().takeOffs.data();
}

} // namespace scene14
