/*
 * Loads birth points from a marked section of a text file and has the base emitter create
 * particles on them. LoadPath fills the point list, Emit holds back while that list is empty, and
 * Birth picks one of its points at random for each particle. The open file and its name are shared
 * by all emitters of this kind, so a load by one decides whether the next must open a file.
 */
#include "Engine/dev/vfx/cEmitterP.h"

#include "Engine/dev/core/cIniFileReader.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "platform/os/Random.h"

#include <string>

namespace {

constexpr const char* kSource = "cEmitterP";

enum : int {
    kLineOffsetNoPoints = 25,
    kLineNullName = 73,
    kLineOpen = 86,
    kLineNoPoints = 120,
};

// The one path-file reader of the run and the (folded) name of the file it holds.
struct sPathFile {
    cIniFileReader reader;
    // The placeholder means that no file is held, so the first LoadPath finds a different name and
    // opens its file.
    std::wstring foldedName = FoldKeyCase(L"noname");
};

sPathFile& PathFile()
{
    static sPathFile file;
    return file;
}

// Walks the section of the open file: calls take(value) for every point line.
template <class Take>
void WalkSection(cIniFileReader& reader, const std::wstring& startFolded, const std::wstring& endFolded, Take&& take)
{
    // The reader must stand at the start of the file. Neither marker reaches take, and an end
    // marker met before the start marker is skipped like any other line. The lines A, 1;2, 3;4, B
    // with markers A and B give two calls; without A there are none.
    bool inside = false;
    while (reader.NextLine()) {
        const std::wstring& value = reader.GetValue();
        if (!inside) {
            inside = FoldKeyCase(value) == startFolded;
            continue;
        }
        if (FoldKeyCase(value) == endFolded)
            break;
        // The reader's last answer for a file ending in line feeds is empty: no point.
        if (!value.empty())
            take(value);
    }
}

} // namespace

void cEmitterP::Init(int layer, int id, cTexture* texture, const Vec2& lifetimeRange, const Vec2& startSizeRange,
                     const Vec2& endSizeRange, const Vec2& velocityMin, const Vec2& velocityMax,
                     const Vec2& fadeFractions, float burstInterval, int rate, int burstCount, int extraDraws,
                     const Vec2& redRange, const Vec2& greenRange, const Vec2& blueRange, int maxParticles)
{
    cEmitter::Init(layer, id, {1.0f, 1.0f}, {0.0f, 0.0f}, texture, lifetimeRange, startSizeRange, endSizeRange,
                   velocityMin, velocityMax, fadeFractions, burstInterval, rate, burstCount, extraDraws, redRange,
                   greenRange, blueRange, maxParticles);
    SetCentre({0.0f, 0.0f});
}

void cEmitterP::LoadPath(const wchar_t* fileName, const wchar_t* startMarker, const wchar_t* endMarker)
{
    if (!fileName || !startMarker || !endMarker) {
        ReportErrorLine(kSource, kLineNullName);
        return;
    }
    sPathFile& file = PathFile();
    const std::wstring folded = FoldKeyCase(fileName);
    if (folded == file.foldedName) {
        // An earlier load left the reader somewhere inside the file, so a section above that place
        // would be missed without this.
        file.reader.Rewind();
    } else {
        if (!file.reader.Open(fileName, -1)) {
            // The failed open emptied the reader: it holds no file any more.
            file.foldedName = FoldKeyCase(L"noname");
            ReportErrorLine(kSource, kLineOpen);
            return;
        }
        file.foldedName = folded;
    }

    const std::wstring start = FoldKeyCase(startMarker);
    const std::wstring end = FoldKeyCase(endMarker);
    size_t count = 0;
    // The first pass only counts. An empty or missing section is thus noticed before the old
    // points are cleared, and the count then sizes the list.
    WalkSection(file.reader, start, end, [&count](const std::wstring&) { ++count; });
    if (count == 0) {
        ReportErrorLine(kSource, kLineNoPoints);
        return;
    }

    m_points.clear();
    m_points.reserve(count);
    file.reader.Rewind();
    std::vector<float> numbers;
    WalkSection(file.reader, start, end, [&](const std::wstring& value) {
        numbers.clear();
        parseFloatList(numbers, value, L';');
        Vec2 point;
        if (!numbers.empty())
            point.x = numbers[0];
        if (numbers.size() > 1)
            point.y = numbers[1];
        m_points.push_back(point);
    });
}

void cEmitterP::Emit()
{
    if (!m_points.empty())
        cEmitter::Emit();
}

void cEmitterP::SetOffset(const Vec2& offset, bool move)
{
    if (m_points.empty()) {
        ReportErrorLine(kSource, kLineOffsetNoPoints);
        return;
    }
    if (!move) {
        iGUIComponent::SetOffset(offset, false);
        return;
    }
    // Shifts add up: two moves by (1, 0) put the points 2 units to the right. A later successful
    // LoadPath replaces the points and so drops the shifts.
    for (Vec2& point : m_points)
        point = point + offset;
}

void cEmitterP::Birth(cParticle& p)
{
    BirthLook(p);
    if (!m_points.empty()) {
        const Vec2& point = m_points[static_cast<size_t>(plat::Rand15()) % m_points.size()];
        // In world space the centre is added once, at birth; otherwise the stored point stays
        // relative to it.
        const Vec2 local = m_worldSpace ? m_centre + point : point;
        p.px = local.x;
        p.py = local.y;
    }
    BirthLife(p, true);
}
