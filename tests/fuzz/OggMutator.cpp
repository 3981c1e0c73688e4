/*
 * Mutates and crosses Ogg inputs for libFuzzer by pages, packets and streams rather than by plain
 * bytes. The input is parsed into an OggPageList, an Edit changes its pages in place, and Written
 * lays the list out again in the caller's buffer. An edit that finds nothing to work on returns
 * false, and the entry points retry, for up to four rounds that each begin with a fresh parse.
 * After that they fall back on libFuzzer's byte mutation or on a plain copy. Edits check size only
 * roughly, so Written has the last word on the limit.
 */
#include "fuzz/OggMutator.h"

#include "fuzz/OggPageList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// Supplied by libFuzzer, so whatever links this code needs that engine too. It mutates in place,
// may grow the data up to maxSize, and returns the new size.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {
namespace {

using Page = OggPageList::Page;
using Bytes = std::vector<uint8_t>;

// Stands for "no page": no vector can hold an element at this index, so it never clashes with a
// real pick.
constexpr size_t kNone = std::numeric_limits<size_t>::max();
// The longest run of pages one edit lays: past the gate's and decoders' small counts, within
// what a run's inputs may hold.
constexpr size_t kMaxRun = 4096;

// Random edits on one parsed list. It holds references into that list, so the list must outlive
// it, and each edit sees the result of the ones before. Results may exceed maxSize; the caller has
// to check what it writes.
class Edit {
public:
    Edit(OggPageList& list, size_t maxSize, unsigned int seed)
        : m_list(list)
        , m_pages(list.pages)
        , m_maxSize(maxSize)
        , m_rng(seed)
    {
    }

    // One edit of the list; false when the one picked had nothing to work on.
    bool Once(bool& renumber)
    {
        // Set before the edit runs, so it means something only when the edit returns true.
        // Chance(5, 6) leaves about one edit in six with the page numbers as the edit left them.
        renumber = Chance(5, 6);
        // Below(21) gives 0 to 20. Granule and BodyBytes own two numbers each and so come up twice
        // as often as the others; 20 falls to the default, Truncate. A new case needs the bound
        // raised with it.
        switch (Below(21)) {
        case 0: return CopyPage();
        case 1: return RepeatPage();
        case 2: return DropPages();
        case 3: return MovePage();
        case 4: return SplitPage();
        case 5: return MergePages();
        case 6: return Flags();
        case 7:
        case 8: return Granule();
        case 9: return Serial();
        // Asks for no renumbering, so that the odd numbers it sets can reach the output. Another
        // edit in the same round may still ask for it.
        case 10: renumber = false; return Sequence();
        case 11: return Lacing();
        case 12: return PacketEdit();
        case 13: return AddStream();
        case 14: return AddLinks();
        case 15: return AddSkeleton();
        case 16: return EmptyRun();
        case 17: return OtherStreamRun();
        case 18:
        case 19: return BodyBytes();
        default: return Truncate();
        }
    }

    // A's pages and B's mixed: a head of one and a tail of the other, the other as a link after,
    // or its streams laid beside A's.
    bool Mix(OggPageList& other)
    {
        std::vector<Page>& b = other.pages;
        if (b.empty())
            return false;
        switch (Below(3)) {
        case 0: {
            // keep may be 0 or all of A, while from is always below B's size, so at least one page
            // of B is taken. Nothing here looks at maxSize: a result too long is refused when
            // written.
            const size_t keep = Below(m_pages.size() + 1);
            const size_t from = Below(b.size());
            m_pages.resize(keep);
            m_pages.insert(m_pages.end(), b.begin() + static_cast<std::ptrdiff_t>(from), b.end());
            return true;
        }
        case 1: {
            // An offset added to each serial, not a serial itself. One offset for all of B keeps
            // its streams apart from each other: serials 0 and 5 moved by 9 become 9 and 14. An
            // offset of 0 leaves B's serials as they were, so the link may reuse A's.
            const uint32_t moveBy = Chance(1, 4) ? 0 : NewSerial();
            for (Page& page : b)
                page.serial += moveBy;
            m_pages.insert(m_pages.end(), b.begin(), b.end());
            return true;
        }
        default: {
            // B's first pages among A's, then the rest of both interleaved, each in its order.
            const uint32_t moveBy = NewSerial();
            // Copied, not moved, from A; ia then starts just past them, so the loop below takes
            // only what is left of A.
            std::vector<Page> mixed(m_pages.begin(), m_pages.begin() + static_cast<std::ptrdiff_t>(LeadingFirsts()));
            size_t ia = mixed.size();
            size_t ib = 0;
            for (; ib < b.size() && b[ib].First(); ++ib) {
                mixed.push_back(b[ib]);
                mixed.back().serial += moveBy;
            }
            while (ia < m_pages.size() || ib < b.size()) {
                const size_t leftA = m_pages.size() - ia;
                const size_t leftB = b.size() - ib;
                // Each side is picked in proportion to what it has left: with 3 pages of A and 1
                // of B, A goes next three times in four. It also guards the ends: with leftB at 0
                // the draw is always below leftA, with leftA at 0 it never is, so neither index
                // runs past its list.
                if (Below(leftA + leftB) < leftA) {
                    mixed.push_back(std::move(m_pages[ia++]));
                } else {
                    mixed.push_back(std::move(b[ib++]));
                    mixed.back().serial += moveBy;
                }
            }
            m_pages = std::move(mixed);
            return true;
        }
        }
    }

private:
    // ---- random picks ----
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }
    // True for `in` draws out of `of`: Chance(3, 4) draws 0 to 3 and holds for 0, 1 and 2.
    bool Chance(int in, int of) { return static_cast<int>(Below(static_cast<size_t>(of))) < in; }
    uint64_t Any64() { return (uint64_t(m_rng()) << 32) | m_rng(); }
    // Mostly small counts, now and then up to max.
    size_t Count(size_t max)
    {
        // Picks a power of two first, 1 to 4096, then a count up to it, which is what favours
        // small counts. A draw of 3 gives 1 to 8, a draw of 12 gives 1 to 4096. The result is at
        // least 1 unless max is 0, and never above 4096 however large max is.
        const size_t bits = Below(13);
        return std::min(max, size_t(1) + Below(size_t(1) << bits));
    }

    // The index of a page picked evenly among those that are not raw, or kNone if there are none.
    // Raw pages hold bare bytes, so edits of fields and segments must not land on them.
    size_t RandomPage()
    {
        size_t real = 0;
        for (const Page& page : m_pages)
            real += page.raw ? 0 : 1;
        if (real == 0)
            return kNone;
        // pick counts down on real pages alone, since the test of raw comes first. With pages raw,
        // real, real and a pick of 1, index 0 is skipped, index 1 takes the pick to 0, and index 2
        // is returned.
        size_t pick = Below(real);
        for (size_t i = 0; i < m_pages.size(); ++i)
            if (!m_pages[i].raw && pick-- == 0)
                return i;
        return kNone;
    }

    // A serial no stream of the list uses. Half the draws are below 16; the full 32-bit draws
    // ensure that a free one turns up even when all the small ones are taken.
    uint32_t NewSerial()
    {
        const std::vector<uint32_t> serials = m_list.Serials();
        uint32_t serial = 0;
        do {
            serial = Chance(1, 2) ? static_cast<uint32_t>(m_rng()) : static_cast<uint32_t>(Below(16));
        } while (std::find(serials.begin(), serials.end(), serial) != serials.end());
        return serial;
    }

    // A serial already in the list, which may well be that of the page being edited. An empty list
    // gets a new one.
    uint32_t SomeSerial()
    {
        const std::vector<uint32_t> serials = m_list.Serials();
        return serials.empty() ? NewSerial() : serials[Below(serials.size())];
    }

    // The pages at the start that each begin a stream: where another stream of the first link
    // begins.
    size_t LeadingFirsts() const
    {
        size_t n = 0;
        while (n < m_pages.size() && m_pages[n].First())
            ++n;
        return n;
    }

    // A granule position at or near an edge, or one worked out from the old value. The sums and
    // shifts go through uint64_t because overflow there wraps, where in int64_t it could be
    // undefined.
    int64_t AnyGranule(int64_t was)
    {
        static const int64_t kValues[] = {0, -1, 1, -2, std::numeric_limits<int64_t>::max(),
                                          std::numeric_limits<int64_t>::min(), int64_t(1) << 62, int64_t(1) << 60,
                                          int64_t(1) << 32, 0xFFFFFFFFll, 0x7FFFFFFFll, -(int64_t(1) << 62)};
        switch (Below(6)) {
        case 0:
        case 1: return kValues[Below(std::size(kValues))];
        // Moves the old value by -4 to +4, since Below(9) gives 0 to 8.
        case 2: return static_cast<int64_t>(static_cast<uint64_t>(was) + Below(9) - 4);
        case 3: return static_cast<int64_t>(static_cast<uint64_t>(was) * 2);
        case 4: return static_cast<int64_t>(static_cast<uint64_t>(was) << (1 + Below(20))); // a Theora keyframe shift
        // Shifting by 0 to 63 bits spreads the values over all magnitudes; without it nearly all
        // would be huge.
        default: return static_cast<int64_t>(Any64() >> Below(64));
        }
    }

    // Serves for numerators and denominators alike, so a denominator may come out as zero or
    // negative.
    int64_t AnyRational()
    {
        static const int64_t kValues[] = {0, 1, -1, 2, 1000, 48000, std::numeric_limits<int64_t>::max(),
                                          std::numeric_limits<int64_t>::min(), int64_t(1) << 60, -(int64_t(1) << 60),
                                          int64_t(1) << 32};
        return Chance(3, 4) ? kValues[Below(std::size(kValues))] : static_cast<int64_t>(Any64() >> Below(64));
    }

    Bytes SomePacket()
    {
        // A packet some page holds whole (a header copied makes a second stream of that kind).
        if (Chance(1, 2)) {
            const size_t i = RandomPage();
            if (i != kNone) {
                const std::vector<OggPageList::Packet> packets = m_pages[i].Packets();
                if (!packets.empty())
                    return m_pages[i].PacketBytes(packets[Below(packets.size())]);
            }
        }
        // Empty a third of the time, else 1 to 64 random bytes. This is also the way out when no
        // page or packet was there to copy from.
        Bytes bytes(Below(3) == 0 ? 0 : Count(64));
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(m_rng());
        return bytes;
    }

    bool Fits(size_t more) const { return m_list.Bytes() + more <= m_maxSize; }
    // How many pages of pageBytes still fit. The first test keeps the subtraction from wrapping
    // when the list is already at or over the limit, the second avoids a division by zero. With a
    // limit of 1000, 400 used and pages of 28 bytes, it gives 600 / 28 = 21.
    size_t RoomFor(size_t pageBytes) const
    {
        const size_t used = m_list.Bytes();
        return used >= m_maxSize || pageBytes == 0 ? 0 : (m_maxSize - used) / pageBytes;
    }

    // May reallocate m_pages, so references and iterators into it must not be used afterwards. A
    // position past the end appends.
    void InsertAt(size_t at, const Page& page)
    {
        m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_pages.size())), page);
    }

    // ---- page order ----
    bool CopyPage()
    {
        const size_t i = RandomPage();
        if (i == kNone || !Fits(m_pages[i].Bytes()))
            return false;
        InsertAt(Below(m_pages.size() + 1), m_pages[i]);
        return true;
    }

    bool RepeatPage()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        const size_t n = std::min(Count(kMaxRun), RoomFor(m_pages[i].Bytes()));
        if (n == 0)
            return false;
        // A copy is needed: the counted insert of std::vector must not be given a reference to one
        // of the vector's own elements.
        const Page page = m_pages[i];
        m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(i), n, page);
        return true;
    }

    bool DropPages()
    {
        if (m_pages.empty())
            return false;
        const size_t i = Below(m_pages.size());
        // Mostly a single page, else a run, cut short at the end of the list. Raw pages may be
        // dropped too.
        const size_t n = std::min(m_pages.size() - i, Chance(3, 4) ? 1 : Count(m_pages.size()));
        m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(i), m_pages.begin() + static_cast<std::ptrdiff_t>(i + n));
        return true;
    }

    bool MovePage()
    {
        if (m_pages.size() < 2)
            return false;
        const size_t i = Below(m_pages.size());
        const size_t j = Below(m_pages.size());
        if (Chance(1, 2)) {
            std::swap(m_pages[i], m_pages[j]);
        } else {
            // Taken out before the erase shifts the pages after it. j was drawn for the longer
            // list, so it can equal the new size, and the page then goes last.
            Page page = std::move(m_pages[i]);
            m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(i));
            InsertAt(j, page);
        }
        return true;
    }

    // A page's segments over two pages: the second goes on with the packet cut between them.
    bool SplitPage()
    {
        const size_t i = RandomPage();
        if (i == kNone || m_pages[i].lacing.size() < 2)
            return false;
        Page& first = m_pages[i];
        // From 1 to size - 1, so each half keeps at least one segment; this is why a page of fewer
        // than two is refused above.
        const size_t cut = 1 + Below(first.lacing.size() - 1);
        size_t bodyCut = 0;
        bool packetEnds = false;
        // Finds where the body divides and whether some packet ends in the first half, as a lacing
        // value below 255 ends one. For lacing 255, 10, 20 and a cut of 1, bodyCut is 255 and no
        // packet ends; with a cut of 2 it is 265 and one does.
        for (size_t s = 0; s < cut; ++s) {
            bodyCut += first.lacing[s];
            packetEnds = packetEnds || first.lacing[s] < 255;
        }
        // Copied whole before the first half is trimmed, so it keeps the serial, the granule
        // position and the last flag. The first flag is cleared here and the last flag on the
        // other half, so neither is doubled by the split.
        Page second = first;
        second.lacing.assign(first.lacing.begin() + static_cast<std::ptrdiff_t>(cut), first.lacing.end());
        second.body.assign(first.body.begin() + static_cast<std::ptrdiff_t>(bodyCut), first.body.end());
        second.flags = static_cast<uint8_t>(first.flags & ~OggPageList::kFirst);
        // A value of 255 just before the cut means that the packet runs on into the second page.
        if (first.lacing[cut - 1] == 255)
            second.flags |= OggPageList::kContinued;
        else
            second.flags &= static_cast<uint8_t>(~OggPageList::kContinued);
        first.lacing.resize(cut);
        first.body.resize(bodyCut);
        first.flags &= static_cast<uint8_t>(~OggPageList::kLast);
        // A page on which no packet ends carries no granule position.
        if (!packetEnds && Chance(3, 4))
            first.granule = -1;
        // Comes last because the insert may move the pages and leave `first` dangling.
        InsertAt(i + 1, second);
        return true;
    }

    bool MergePages()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        // The next page of the same stream, with pages of other streams perhaps in between;
        // m_pages.size() means there is none. Joined lacing must still fit one page's segment
        // table.
        const size_t j = m_list.NextOf(m_pages[i].serial, i + 1);
        if (j == m_pages.size() || m_pages[i].lacing.size() + m_pages[j].lacing.size() > OggPageList::kMaxSegments)
            return false;
        Page& into = m_pages[i];
        const Page& next = m_pages[j];
        into.lacing.insert(into.lacing.end(), next.lacing.begin(), next.lacing.end());
        into.body.insert(into.body.end(), next.body.begin(), next.body.end());
        // The joined page ends where the later one did, so it takes that page's granule position
        // and last flag. Its other flags stay those of the earlier page.
        into.granule = next.granule;
        into.flags = static_cast<uint8_t>((into.flags & ~OggPageList::kLast) | (next.flags & OggPageList::kLast));
        m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(j));
        return true;
    }

    bool Truncate()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        if (Chance(1, 2)) {
            m_pages.resize(i + 1);
            return true;
        }
        // The page cut inside: kept as the raw bytes it was written as, less its end.
        OggPageList one;
        // A list of one page, made only so that Write can lay out its bytes.
        one.pages.push_back(m_pages[i]);
        Bytes bytes = one.Write();
        // Below(size) always cuts at least one byte and may cut them all. The pages from i on are
        // then dropped, so the cut page ends the file.
        bytes.resize(Below(bytes.size()));
        Page raw;
        raw.raw = true;
        raw.body = std::move(bytes);
        m_pages.resize(i);
        m_pages.push_back(std::move(raw));
        return true;
    }

    // ---- fields ----
    bool Flags()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        Page& page = m_pages[i];
        switch (Below(8)) {
        case 0: page.flags = static_cast<uint8_t>(m_rng()); break;
        case 1: page.version = static_cast<uint8_t>(Chance(1, 2) ? 1 : m_rng()); break;
        // Flips one of the three low bits, which are Ogg's continued, first and last flags.
        default: page.flags ^= static_cast<uint8_t>(1u << Below(3)); break;
        }
        return true;
    }

    bool Granule()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        if (Chance(1, 8)) {
            // The whole stream's.
            const int64_t value = AnyGranule(m_pages[i].granule);
            for (Page& page : m_pages)
                if (!page.raw && page.serial == m_pages[i].serial)
                    page.granule = Chance(1, 2) ? value : AnyGranule(page.granule);
        } else {
            m_pages[i].granule = AnyGranule(m_pages[i].granule);
        }
        return true;
    }

    bool Serial()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        // Kept as a copy, because the loops below change the serial of page i itself.
        const uint32_t was = m_pages[i].serial;
        switch (Below(4)) {
        case 0: m_pages[i].serial = SomeSerial(); break;
        case 1: m_pages[i].serial = NewSerial(); break;
        case 2: {
            // Two streams trade serials.
            const uint32_t other = SomeSerial();
            // Each page is tested once against its old serial, so one just turned into `other` is
            // not turned back. If both picks are the same stream, nothing changes.
            for (Page& page : m_pages)
                if (!page.raw)
                    page.serial = page.serial == was ? other : page.serial == other ? was : page.serial;
            break;
        }
        default: {
            // The fixed values 0 and 0xFFFFFFFF may belong to another stream already, and the two
            // then become one.
            const uint32_t to = Chance(1, 2) ? NewSerial() : static_cast<uint32_t>(Chance(1, 2) ? 0 : 0xFFFFFFFFu);
            for (Page& page : m_pages)
                if (!page.raw && page.serial == was)
                    page.serial = to;
            break;
        }
        }
        return true;
    }

    bool Sequence()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        Page& page = m_pages[i];
        if (Chance(1, 4)) {
            // The stream numbered from near the top, to wrap.
            uint32_t n = 0xFFFFFFFFu - static_cast<uint32_t>(Below(8));
            // The start is one of the top eight values, so the count wraps to 0 after at most
            // eight pages: from 0xFFFFFFFE it goes on with 0xFFFFFFFF, 0, 1.
            for (Page& p : m_pages)
                if (!p.raw && p.serial == page.serial)
                    p.sequence = n++;
            return true;
        }
        static const uint32_t kValues[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
        switch (Below(4)) {
        case 0: page.sequence = kValues[Below(std::size(kValues))]; break;
        // Moves by -2 to +2, wrapping at either end as unsigned values do.
        case 1: page.sequence += static_cast<uint32_t>(Below(5)) - 2; break;
        case 2: page.sequence = static_cast<uint32_t>(m_rng()); break;
        default: page.sequence += static_cast<uint32_t>(Count(1u << 20)); break;
        }
        return true;
    }

    // One lacing value changed, added or removed, the body following it.
    bool Lacing()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        Page& page = m_pages[i];
        // May equal the number of segments, which means the place after the last one.
        const size_t segment = Below(page.lacing.size() + 1);
        // Adding up the lacing before the segment gives its offset in the body. This holds only
        // while the body is as long as the sum of the lacing, so each case below changes both
        // together.
        size_t at = 0;
        for (size_t s = 0; s < segment; ++s)
            at += page.lacing[s];
        const auto bodyAt = page.body.begin() + static_cast<std::ptrdiff_t>(at);
        static const uint8_t kValues[] = {0, 1, 254, 255};
        const uint8_t value = Chance(1, 2) ? kValues[Below(4)] : static_cast<uint8_t>(m_rng());
        // Past the last segment there is nothing to remove or change, so only adding is left.
        switch (segment < page.lacing.size() ? Below(4) : 0) {
        case 0: // a segment added
            // The 1 is the lacing byte itself, on top of the bytes it stands for.
            if (page.lacing.size() >= OggPageList::kMaxSegments || !Fits(value + 1u))
                return false;
            page.lacing.insert(page.lacing.begin() + static_cast<std::ptrdiff_t>(segment), value);
            page.body.insert(bodyAt, value, static_cast<uint8_t>(m_rng()));
            return true;
        case 1: // a segment removed
            page.body.erase(bodyAt, bodyAt + page.lacing[segment]);
            page.lacing.erase(page.lacing.begin() + static_cast<std::ptrdiff_t>(segment));
            return true;
        case 2: // every packet of the page made empty
            // Keeps the segment count or draws a new one from 0 to 255. Zero lacing stands for no
            // bytes, hence the cleared body.
            page.lacing.assign(Chance(1, 2) ? page.lacing.size() : Below(256), 0);
            page.body.clear();
            return true;
        default: { // a value changed
            const uint8_t was = page.lacing[segment];
            page.lacing[segment] = value;
            // Grows or cuts the segment at its end. From 10 to 254, 244 bytes go in after its
            // tenth; from 254 to 1, all but its first byte go.
            if (value > was)
                page.body.insert(bodyAt + was, value - was, static_cast<uint8_t>(m_rng()));
            else
                page.body.erase(bodyAt + value, bodyAt + was);
            return true;
        }
        }
    }

    // A packet repeated, dropped, or copied in from another page.
    bool PacketEdit()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        Page& page = m_pages[i];
        const std::vector<OggPageList::Packet> layout = page.Packets();
        std::vector<Bytes> packets;
        for (const OggPageList::Packet& packet : layout)
            packets.push_back(page.PacketBytes(packet));
        // Whether the page's last packet runs on to a later page. Read from the old layout, as the
        // packet bytes alone no longer tell it.
        const bool open = !layout.empty() && !layout.back().ends;
        const size_t k = Below(packets.size() + 1);
        const auto at = packets.begin() + static_cast<std::ptrdiff_t>(std::min(k, packets.size()));
        switch (Below(3)) {
        case 0:
            if (packets.empty())
                return false;
        {
            // Copied out first, since the insert may move the packets. k can be one past the end,
            // so it is held to the last packet.
            const Bytes copy = packets[std::min(k, packets.size() - 1)];
            packets.insert(at, Count(8), copy);
        }
            break;
        case 1:
            if (at == packets.end())
                return false;
            packets.erase(at);
            break;
        default:
            packets.insert(at, SomePacket());
            break;
        }
        return page.SetPackets(packets, open);
    }

    // Bytes inside one packet of one page, through libFuzzer's own byte mutations.
    bool BodyBytes()
    {
        const size_t i = RandomPage();
        if (i == kNone || m_pages[i].body.empty())
            return false;
        Page& page = m_pages[i];
        const std::vector<OggPageList::Packet> layout = page.Packets();
        if (layout.empty())
            return false;
        const size_t k = Below(layout.size());
        std::vector<Bytes> packets;
        for (const OggPageList::Packet& packet : layout)
            packets.push_back(page.PacketBytes(packet));
        Bytes& bytes = packets[k];
        const size_t size = bytes.size();
        // Gives the mutation 32 bytes to grow into; the second resize then cuts to the size it
        // returned. A packet of 100 bytes may come back with up to 132.
        bytes.resize(size + 32);
        bytes.resize(LLVMFuzzerMutate(bytes.data(), size, bytes.size()));
        // A packet going on keeps its length: the next page holds the rest.
        if (!layout[k].ends)
            bytes.resize(size);
        // SetPackets may refuse, and its answer is passed on as the edit's.
        return page.SetPackets(packets, !layout.back().ends);
    }

    // ---- streams, links, runs ----
    // A page beginning a new stream among the first link's, with a packet of some kind; its
    // serial.
    uint32_t BeginStream(size_t& at)
    {
        const uint32_t serial = NewSerial();
        // Mostly right after the pages that begin the first link's streams, at times among them or
        // anywhere. The position goes back through `at` so that callers can lay later pages after
        // it.
        at = Chance(3, 4) ? LeadingFirsts() : Chance(1, 2) ? Below(LeadingFirsts() + 1) : Below(m_pages.size() + 1);
        InsertAt(at, MakeOggPage(serial, 0, OggPageList::kFirst, 0, {SomePacket()}));
        return serial;
    }

    bool AddStream()
    {
        // A rough check for a random packet of up to 64 bytes and Ogg's fixed 27-byte page header.
        // SomePacket may copy a longer one, which only the check in Written catches.
        if (!Fits(64 + 27))
            return false;
        size_t at = 0;
        const uint32_t serial = BeginStream(at);
        // A few pages of it later on, copies of another stream's, and mostly its end.
        const size_t more = Chance(1, 2) ? Below(4) : 0;
        for (size_t n = 0; n < more; ++n) {
            const size_t from = RandomPage();
            if (from == kNone || !Fits(m_pages[from].Bytes()))
                break;
            Page page = m_pages[from];
            page.serial = serial;
            // A copied page must neither begin nor end the new stream; the pages made for that
            // carry those flags.
            page.flags &= static_cast<uint8_t>(~(OggPageList::kFirst | OggPageList::kLast));
            // Always after the stream's first page and at most at the end. With 10 pages and `at`
            // 2, it gives 3 to 10.
            InsertAt(at + 1 + Below(m_pages.size() - at), page);
        }
        if (Chance(3, 4)) {
            const size_t end = Chance(1, 2) ? m_pages.size() : at + 1 + Below(m_pages.size() - at);
            InsertAt(end, MakeOggPage(serial, 0, OggPageList::kLast, Chance(1, 2) ? 0 : -1, {Bytes{}}));
        }
        return true;
    }

    // Copies of the file (or of its first pages) chained after it, under serials of their own.
    bool AddLinks()
    {
        std::vector<Page> link;
        // Taken as copies, leaving out raw pages, which have no serial of their own to move.
        for (const Page& page : m_pages)
            if (!page.raw)
                link.push_back(page);
        if (link.empty())
            return false;
        if (Chance(1, 3)) {
            // A short link: the first pages only, each stream ended on its last.
            link.resize(1 + Below(std::min<size_t>(link.size(), 4)));
            for (size_t p = 0; p < link.size(); ++p) {
                // True when no later page of the link has the same serial. The link was just cut,
                // so the stream's own last page may be gone.
                const bool lastOfSerial = std::none_of(link.begin() + static_cast<std::ptrdiff_t>(p + 1), link.end(),
                                                       [&](const Page& q) { return q.serial == link[p].serial; });
                if (lastOfSerial)
                    link[p].flags |= OggPageList::kLast;
            }
        }
        size_t linkBytes = 0;
        for (const Page& page : link)
            linkBytes += page.Bytes();
        // Usually at most 4 copies, now and then up to 400, and never more than there is room for:
        // a link of 3000 bytes with 10000 free gives at most 3.
        const size_t copies = std::min(Count(Chance(1, 8) ? 400 : 4), RoomFor(linkBytes));
        if (copies == 0)
            return false;
        const bool sameSerials = Chance(1, 4);
        const size_t at = Chance(3, 4) ? m_pages.size() : Below(m_pages.size() + 1);
        std::vector<Page> chain;
        chain.reserve(copies * link.size());
        for (size_t c = 0; c < copies; ++c) {
            // One offset per copy, so that streams distinct in the link stay distinct in each
            // copy. With sameSerials each copy keeps the serials of the original.
            const uint32_t moveBy = sameSerials ? 0 : static_cast<uint32_t>(m_rng());
            for (Page page : link) {
                page.serial += moveBy;
                chain.push_back(std::move(page));
            }
        }
        m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(at), chain.begin(), chain.end());
        return true;
    }

    // A skeleton track's head page ("fishead\0", version, presentation and base time as 64-bit
    // numerators and denominators), among the first pages, and mostly its end.
    bool AddSkeleton()
    {
        Bytes head(Chance(1, 2) ? 64 : 80, 0);
        // Eight bytes, which takes in the string's closing zero.
        std::memcpy(head.data(), "fishead", 8);
        head[8] = Chance(3, 4) ? 3 : static_cast<uint8_t>(m_rng());
        if (head.size() == 80)
            head[8] = 4;
        int64_t fields[4];
        for (int64_t& f : fields)
            f = AnyRational();
        // Writes the four values low byte first at offsets 12, 20, 28 and 36, ending before 44 and
        // so inside either head size. A value of 1000 (0x3E8) puts 0xE8 at offset 12 and 0x03 at
        // 13.
        for (int f = 0; f < 4; ++f)
            for (int b = 0; b < 8; ++b)
                head[12 + 8 * f + b] = static_cast<uint8_t>(static_cast<uint64_t>(fields[f]) >> (8 * b));
        // Room for two pages, the head and the end, each with 27 bytes of header and one lacing
        // byte. A head of 64 needs 64 + 56 = 120 bytes.
        if (!Fits(head.size() + 2 * 28))
            return false;
        const uint32_t serial = NewSerial();
        const size_t at = Chance(1, 2) ? std::min<size_t>(1, m_pages.size()) : Below(std::min<size_t>(3, m_pages.size() + 1));
        InsertAt(at, MakeOggPage(serial, 0, OggPageList::kFirst, 0, {head}));
        if (Chance(3, 4)) {
            // Its end after the other streams' headers.
            const size_t end = std::min(m_pages.size(), LeadingFirsts() + 1 + Below(3));
            InsertAt(end, MakeOggPage(serial, 1, OggPageList::kLast, 0, {Bytes{}}));
        }
        return true;
    }

    // A run of pages of one stream carrying no audio: no packet, or only empty ones, laid
    // before its first data page or between two.
    bool EmptyRun()
    {
        const size_t i = RandomPage();
        if (i == kNone)
            return false;
        const uint32_t serial = m_pages[i].serial;
        Page page = MakeOggPage(serial, 0, 0, 0, {});
        static const size_t kPackets[] = {0, 1, 255};
        // Zero lacing values only, so the page has that many empty packets and no body. With 0
        // values it carries no packet at all.
        page.lacing.assign(Chance(3, 4) ? kPackets[Below(3)] : Below(256), 0);
        const size_t n = std::min(Count(kMaxRun), RoomFor(page.Bytes()));
        if (n == 0)
            return false;
        // Before the stream's first page past its headers, or after any of its pages.
        size_t at = i + 1;
        if (Chance(1, 2)) {
            // Looks for the stream's first page with a positive granule position, taken as its
            // first data page. If there is none, `at` stays just after page i.
            for (size_t p = m_list.NextOf(serial); p < m_pages.size(); p = m_list.NextOf(serial, p + 1)) {
                if (m_pages[p].granule > 0) {
                    at = p;
                    break;
                }
            }
        }
        // A third each for 0, -1 and the position of a neighbour. When the run goes after page i,
        // min gives i; when it goes before an earlier page, it gives that page.
        const int64_t granule = Chance(1, 3) ? 0 : Chance(1, 2) ? -1 : m_pages[std::min(at, i)].granule;
        page.granule = granule;
        m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(at), n, page);
        return true;
    }

    // Another stream begun with the first link and running on in a run of small pages: after the
    // rest, in the middle, or between a stream's headers and its data.
    bool OtherStreamRun()
    {
        if (!Fits(64 + 27))
            return false;
        size_t at = 0;
        const uint32_t serial = BeginStream(at);
        Page page = MakeOggPage(serial, 0, 0, 0, {Bytes(Chance(3, 4) ? 0 : Below(8), 0)});
        const size_t n = std::min(Count(kMaxRun), RoomFor(page.Bytes()));
        if (n == 0)
            return false;
        const size_t from = Chance(1, 2) ? m_pages.size() : at + 1 + Below(m_pages.size() - at);
        const int granuleStep = static_cast<int>(Below(3)) - 1; // down, still, up
        std::vector<Page> run(n, page);
        // A step of -1 gives every page -1, a step of 0 gives 0 throughout, and a step of 1 counts
        // 0, 1, 2 and so on.
        for (size_t k = 0; k < n; ++k)
            run[k].granule = granuleStep < 0 ? -1 : static_cast<int64_t>(k) * granuleStep;
        if (Chance(3, 4))
            run.back().flags |= OggPageList::kLast;
        m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(from), run.begin(), run.end());
        return true;
    }

    OggPageList& m_list;
    // The list's own vector, so m_list.Bytes(), Serials() and NextOf() take in each edit at once.
    std::vector<Page>& m_pages;
    size_t m_maxSize;
    std::mt19937 m_rng;
};

// FUZZ_OGG_BYTES set: libFuzzer's byte mutations alone, as before this mutator, for comparing
// the two over a run.
bool BytesOnly()
{
    // Read once, on the first call, and kept for the whole run. Only its presence counts, so an
    // empty value turns it on too.
    static const bool bytes = std::getenv("FUZZ_OGG_BYTES") != nullptr;
    return bytes;
}

// Returns 0 and leaves `out` untouched when the result is empty or too long. Mutate depends on
// that: its next round parses the same buffer again.
size_t Written(const OggPageList& list, uint8_t* out, size_t maxSize)
{
    const std::vector<uint8_t> bytes = list.Write();
    if (bytes.empty() || bytes.size() > maxSize)
        return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

} // namespace

// Mutates data in place and returns the new size. The seed decides which path is taken and which
// edits are made.
size_t OggMutator::Mutate(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    if (BytesOnly())
        return LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand pick(seed);
    // Now and then the raw bytes, mostly given their checksums back, so that what the gate
    // refuses (and what it is not made for) is tried too.
    if (pick() % 32 == 0) {
        size = LLVMFuzzerMutate(data, size, maxSize);
        if (pick() % 4 != 0) {
            // If the parsed pages do not fit, the buffer still holds the mutated bytes and their
            // size stands.
            if (const size_t fixed = Written(OggPageList::Parse(data, size), data, maxSize))
                size = fixed;
        }
        return size;
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        OggPageList list = OggPageList::Parse(data, size);
        Edit edit(list, maxSize, static_cast<unsigned int>(pick()));
        // One edit three times in four, else 2 to 4.
        const int edits = pick() % 4 == 0 ? 2 + static_cast<int>(pick() % 3) : 1;
        bool changed = false;
        bool renumber = false;
        // Only edits that worked count towards the number wanted. The 16 tries end the loop on
        // input where few edits find anything, and a round with fewer edits than wanted is still
        // used.
        for (int e = 0, tries = 0; e < edits && tries < 16; ++tries) {
            bool again = false;
            if (edit.Once(again)) {
                changed = true;
                // One edit asking for new numbers is enough for the whole round.
                renumber = renumber || again;
                ++e;
            }
        }
        if (!changed)
            continue;
        if (renumber)
            list.Renumber();
        if (const size_t written = Written(list, data, maxSize))
            return written;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

// Joins two inputs into `out`, page by page where it can. The inputs are only read, so each round
// parses them afresh.
size_t OggMutator::CrossOver(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize, uint8_t* out,
                             size_t maxOutSize, unsigned int seed)
{
    std::minstd_rand pick(seed);
    if (BytesOnly()) {
        // A head of one, a tail of the other.
        const size_t head = std::min<size_t>(aSize ? pick() % (aSize + 1) : 0, maxOutSize);
        const size_t from = bSize ? pick() % bSize : 0;
        // Takes what room the head left; the head is held to maxOutSize, so the subtraction cannot
        // wrap. With a head of 40, a limit of 60 and 40 bytes left of b, the tail is 20.
        const size_t tail = std::min(bSize - from, maxOutSize - head);
        std::memcpy(out, a, head);
        std::memcpy(out + head, b + from, tail);
        return head + tail;
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        OggPageList list = OggPageList::Parse(a, aSize);
        OggPageList other = OggPageList::Parse(b, bSize);
        Edit edit(list, maxOutSize, static_cast<unsigned int>(pick()));
        if (!edit.Mix(other))
            continue;
        if (pick() % 4 != 0)
            list.Renumber();
        if (const size_t written = Written(list, out, maxOutSize))
            return written;
    }
    // No mix worked or fitted, so the result is the first input, cut to the room there is.
    const size_t n = std::min(aSize, maxOutSize);
    std::memcpy(out, a, n);
    return n;
}

} // namespace fuzz
