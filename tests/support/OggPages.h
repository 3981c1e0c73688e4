#pragma once
// Cuts Ogg data into pages and writes crafted files from them: pages renumbered, given another
// serial, with a run of broken (or valid, empty) pages laid between them, chained as links by
// the thousand, given many more streams or a skeleton head (tests only).
#include <ogg/ogg.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct PageRef {
    size_t offset = 0;
    size_t headerLen = 0;
    size_t bodyLen = 0;
    size_t End() const { return offset + headerLen + bodyLen; }
};

inline std::vector<PageRef> Pages(const std::string& bytes)
{
    std::vector<PageRef> pages;
    size_t at = 0;
    while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
        const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        PageRef p{at, 27 + segments, 0};
        for (size_t i = 0; i < segments; ++i)
            p.bodyLen += static_cast<unsigned char>(bytes[at + 27 + i]);
        pages.push_back(p);
        at += p.headerLen + p.bodyLen;
    }
    return pages;
}

inline void FixCrc(std::string& bytes, const PageRef& p)
{
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(bytes.data() + p.offset);
    page.header_len = static_cast<long>(p.headerLen);
    page.body = reinterpret_cast<unsigned char*>(bytes.data() + p.offset + p.headerLen);
    page.body_len = static_cast<long>(p.bodyLen);
    ogg_page_checksum_set(&page);
}

inline void PutLE32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}

// The data with every page moved to the given serial, checksums right.
inline std::string WithSerial(std::string bytes, uint32_t serial)
{
    for (const PageRef& p : Pages(bytes)) {
        PutLE32(bytes.data() + p.offset + 14, serial);
        FixCrc(bytes, p);
    }
    return bytes;
}

inline uint32_t LE32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// The data with every stream's serial moved on by `by`, checksums right: a link of its own
// after the data.
inline std::string WithSerialsMovedBy(std::string bytes, uint32_t by)
{
    for (const PageRef& p : Pages(bytes)) {
        PutLE32(bytes.data() + p.offset + 14, LE32(bytes, p.offset + 14) + by);
        FixCrc(bytes, p);
    }
    return bytes;
}

// Writes at path the data chained `links` times, each link under serials of its own: valid
// data of as many links. The file's size; 0 when it could not be written.
inline int64_t WriteChain(const std::string& path, const std::string& data, size_t links)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < links && out; ++i) {
        const std::string link = WithSerialsMovedBy(data, static_cast<uint32_t>(i) * 7919u);
        out.write(link.data(), static_cast<std::streamsize>(link.size()));
    }
    return out ? static_cast<int64_t>(data.size() * links) : 0;
}

// The data's first page, then `count` pages each beginning a stream of its own (a few bytes of
// body each), then the data's other pages: one group of count + 1 streams and more.
inline std::string WithBeginningPages(const std::string& data, uint32_t count)
{
    const std::vector<PageRef> pages = Pages(data);
    if (pages.empty())
        return {};
    std::string page(27, '\0');
    page.replace(0, 4, "OggS");
    page[5] = 0x02;
    page[26] = 1;
    page += static_cast<char>(10);
    page += std::string(10, 'x');
    const PageRef ref{0, 28, 10};
    std::string out = data.substr(0, pages[0].End());
    out.reserve(data.size() + count * page.size());
    for (uint32_t i = 0; i < count; ++i) {
        PutLE32(page.data() + 14, 0x5EED0000u + i);
        FixCrc(page, ref);
        out += page;
    }
    return out + data.substr(pages[0].End());
}

// The data's first page, then a page beginning a skeleton stream whose head ("fishead") says the
// presentation time num / den, then the data's other pages: one group of one stream more.
inline std::string WithSkeletonHead(const std::string& data, int64_t num, int64_t den)
{
    const std::vector<PageRef> pages = Pages(data);
    if (pages.empty())
        return {};
    std::string head(64, '\0');
    head.replace(0, 8, std::string("fishead\0", 8));
    head[8] = 3; // version 3.0
    for (int i = 0; i < 8; ++i) {
        head[12 + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint64_t>(num) >> (8 * i));
        head[20 + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint64_t>(den) >> (8 * i));
    }
    head[36] = 1; // base time 0 / 1
    std::string page(27, '\0');
    page.replace(0, 4, "OggS");
    page[5] = 0x02;
    PutLE32(page.data() + 14, 0x5CE1E700u);
    page[26] = 1;
    page += static_cast<char>(head.size());
    page += head;
    FixCrc(page, PageRef{0, 28, head.size()});
    return data.substr(0, pages[0].End()) + page + data.substr(pages[0].End());
}

// The data with its first page's body holding value, 32 bits little-endian, at `at` (a Vorbis
// head's sample rate at 12), its checksum right.
inline std::string WithFirstPageLE32(std::string bytes, size_t at, uint32_t value)
{
    const std::vector<PageRef> pages = Pages(bytes);
    if (pages.empty() || at + 4 > pages[0].bodyLen)
        return {};
    PutLE32(bytes.data() + pages[0].offset + pages[0].headerLen + at, value);
    FixCrc(bytes, pages[0]);
    return bytes;
}

// The data with its last page's granule position made granule, its checksum right.
inline std::string WithLastGranule(std::string bytes, int64_t granule)
{
    const std::vector<PageRef> pages = Pages(bytes);
    if (pages.empty())
        return {};
    for (size_t i = 0; i < 8; ++i)
        bytes[pages.back().offset + 6 + i] = static_cast<char>(static_cast<uint64_t>(granule) >> (8 * i));
    FixCrc(bytes, pages.back());
    return bytes;
}

// Writes at path the data's first `before` pages, then pages of the first page's stream numbered
// on after them, whole but with their checksums wrong, chainBytes of them, then the data's other
// pages numbered on after those, their checksums right: a walk over page headers takes it all
// for one stream's data. Not broken, the chain's checksums are right too: valid data that takes
// long to check, each page ending a packet (as many pages that end none would end the data). The
// chain's bodies are holes in the file, so a long one costs no disk.
// The file's size; 0 when it could not be written.
inline int64_t WriteWithBrokenChain(const std::string& path, std::string data, size_t before, int64_t chainBytes,
                                    bool broken = true)
{
    const std::vector<PageRef> pages = Pages(data);
    if (pages.size() <= before)
        return 0;
    constexpr size_t kHeaderLen = 27 + 255;
    static const std::string zeros(255 * 255, '\0');
    const std::string body = broken ? zeros : zeros.substr(1);
    std::string fake(kHeaderLen, static_cast<char>(255));
    fake.replace(0, 27, data, 0, 27); // the first page's header: its serial
    fake[5] = 0;                      // neither first nor last of its stream
    fake[26] = static_cast<char>(255);
    fake[kHeaderLen - 1] = static_cast<char>(broken ? 255 : 254);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return 0;
    const int64_t chainStart = static_cast<int64_t>(pages[before].offset);
    bool written = ::pwrite(fd, data.data(), static_cast<size_t>(chainStart), 0) == chainStart;
    int64_t at = chainStart;
    uint32_t sequence = static_cast<uint32_t>(before);
    for (; at - chainStart < chainBytes; at += static_cast<int64_t>(kHeaderLen + body.size())) {
        PutLE32(fake.data() + 18, sequence++);
        auto* header = reinterpret_cast<unsigned char*>(fake.data());
        ogg_page page{header, kHeaderLen, reinterpret_cast<unsigned char*>(const_cast<char*>(body.data())),
                      static_cast<long>(body.size())};
        ogg_page_checksum_set(&page);
        fake[22] ^= broken ? 1 : 0;
        written = written && ::pwrite(fd, fake.data(), kHeaderLen, at) == static_cast<ssize_t>(kHeaderLen);
    }
    for (size_t i = before; i < pages.size(); ++i) {
        PutLE32(data.data() + pages[i].offset + 18, sequence++);
        FixCrc(data, pages[i]);
    }
    const std::string rest = data.substr(pages[before].offset);
    written = written && ::pwrite(fd, rest.data(), rest.size(), at) == static_cast<ssize_t>(rest.size());
    return ::close(fd) == 0 && written ? at + static_cast<int64_t>(rest.size()) : 0;
}

// The pages that carry the stream's headers: those before the first with a granule position
// past 0 (header pages carry 0).
inline size_t HeaderPages(const std::string& bytes)
{
    size_t count = 0;
    for (const PageRef& p : Pages(bytes)) {
        int64_t granule = 0;
        for (int i = 7; i >= 0; --i)
            granule = (granule << 8) | static_cast<unsigned char>(bytes[p.offset + 6 + static_cast<size_t>(i)]);
        if (granule != 0)
            break;
        ++count;
    }
    return count;
}

// A whole page of the stream: flags, its lacing values and a body of the bytes they add up to
// (fill), granule; its checksum right.
inline std::string MakePage(uint32_t serial, uint32_t sequence, unsigned char flags, const std::string& lacing,
                            int64_t granule = 0, char fill = 'x')
{
    std::string page(27, '\0');
    page.replace(0, 4, "OggS");
    page[5] = static_cast<char>(flags);
    for (int i = 0; i < 8; ++i)
        page[6 + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint64_t>(granule) >> (8 * i));
    PutLE32(page.data() + 14, serial);
    PutLE32(page.data() + 18, sequence);
    page[26] = static_cast<char>(lacing.size());
    size_t body = 0;
    for (char c : lacing)
        body += static_cast<unsigned char>(c);
    page += lacing + std::string(body, fill);
    FixCrc(page, {0, 27 + lacing.size(), body});
    return page;
}

// The data with count pages of the first page's stream laid after its first `before` pages,
// numbered on, the pages after them renumbered: each page's lacing values lacing (none: an
// empty page; zeros: empty packets), its granule granule. Valid data of more pages than its
// packets need.
inline std::string WithBarePages(std::string data, size_t before, uint32_t count, const std::string& lacing = {},
                                 int64_t granule = -1)
{
    const std::vector<PageRef> pages = Pages(data);
    if (pages.size() <= before)
        return {};
    const uint32_t serial = LE32(data, 14);
    std::string out = data.substr(0, pages[before].offset);
    uint32_t sequence = static_cast<uint32_t>(before);
    for (uint32_t i = 0; i < count; ++i)
        out += MakePage(serial, sequence++, 0, lacing, granule);
    for (size_t i = before; i < pages.size(); ++i) {
        PutLE32(data.data() + pages[i].offset + 18, sequence++);
        FixCrc(data, pages[i]);
    }
    return out + data.substr(pages[before].offset);
}

// The data with count empty pages (no segments, no granule) of the first page's stream laid after
// its first `before` pages, numbered on, the pages after them renumbered: a valid stream of more
// pages than its packets need.
inline std::string WithEmptyPages(std::string data, size_t before, uint32_t count)
{
    return WithBarePages(std::move(data), before, count);
}

constexpr uint32_t kOtherStream = 0x07AE0000u;

// The data (one stream) made a link of two: a stream of its own begun after the data's first
// page, then `count` more pages of it, a packet of a byte each, the last ending it. laidAfter:
// the data's pages (from 1 on) after which its pages lie, as many after each, the rest after the
// last; none: all after the data's last page.
inline std::string WithOtherStream(const std::string& data, uint32_t count, std::vector<size_t> laidAfter = {})
{
    const std::vector<PageRef> pages = Pages(data);
    if (pages.empty() || count == 0)
        return {};
    if (laidAfter.empty())
        laidAfter.push_back(pages.size() - 1);
    uint32_t sequence = 0;
    auto otherPages = [&](uint32_t n) {
        std::string run;
        for (uint32_t i = 0; i < n; ++i, ++sequence)
            run += MakePage(kOtherStream, sequence, (sequence == 0 ? 0x02 : 0) | (sequence == count ? 0x04 : 0),
                            std::string(1, '\1'), sequence, 'o');
        return run;
    };
    const uint32_t each = count / static_cast<uint32_t>(laidAfter.size());
    std::string out = data.substr(0, pages[0].End()) + otherPages(1);
    for (size_t i = 1; i < pages.size(); ++i) {
        out += data.substr(pages[i].offset, pages[i].End() - pages[i].offset);
        for (size_t k = 0; k < laidAfter.size(); ++k)
            if (laidAfter[k] == i)
                out += otherPages(k + 1 == laidAfter.size() ? count + 1 - sequence : each);
    }
    return out;
}

} // namespace testsupport
