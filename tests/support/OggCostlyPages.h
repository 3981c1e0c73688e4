#pragma once
// Valid Ogg data whose pages cost a decoder far more than their bytes: another stream's pages
// running on after the data's last, in one link or in many, and long runs of pages of empty
// packets. Every checksum right (tests only).
#include "support/OggPages.h"

#include <ogg/ogg.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline void PutLE64(char* p, int64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>(static_cast<uint64_t>(v) >> (8 * i));
}

// A page with the given lacing values whose body is bodyZeros zero bytes: its header, checksum
// right, without the body (the bytes after it are the body, zeros or a hole in the file).
inline std::string PageHeader(uint32_t serial, uint32_t sequence, uint8_t flags, int64_t granule,
                              const std::string& lacing, size_t bodyZeros = 0)
{
    static const std::string zeros(255 * 255, '\0');
    std::string page(27, '\0');
    page.replace(0, 4, "OggS");
    page[5] = static_cast<char>(flags);
    PutLE64(page.data() + 6, granule);
    PutLE32(page.data() + 14, serial);
    PutLE32(page.data() + 18, sequence);
    page[26] = static_cast<char>(lacing.size());
    page += lacing;
    ogg_page og{reinterpret_cast<unsigned char*>(page.data()), static_cast<long>(page.size()),
                reinterpret_cast<unsigned char*>(const_cast<char*>(zeros.data())), static_cast<long>(bodyZeros)};
    ogg_page_checksum_set(&og);
    return page;
}

// The data's first page, a page beginning another stream, the data's other pages, then count
// pages of that other stream, an empty packet each (28 bytes), the last ending it: one link of
// the data's streams and one more, whose pages run on long after the data's last.
inline std::string WithAnotherStreamRunningOn(const std::string& data, uint32_t count)
{
    const std::vector<PageRef> pages = Pages(data);
    if (pages.empty())
        return {};
    const uint32_t serial = LE32(data, 14) + 1;
    const std::string packet(1, '\0');
    std::string out = data.substr(0, pages[0].End()) + PageHeader(serial, 0, 0x02, 0, packet);
    out.reserve(data.size() + (size_t(count) + 1) * 28);
    out += data.substr(pages[0].End());
    for (uint32_t i = 1; i <= count; ++i)
        out += PageHeader(serial, i, i == count ? 0x04 : 0x00, 0, packet);
    return out;
}

// Writes at path `links` links chained, each the data under serials of its own beside streams
// more streams begun with it (as many as make `streams` in all), whose pages run on after the
// data's last: smallPages pages of an empty packet each (28 bytes), then pages of one unended
// packet of zeros to about bytes / links a link (their bodies holes in the file, so that they
// cost little disk), then a page ending each stream. Valid data of as many links and streams,
// whose last pages are never the data's own. The file's size; 0 when it could not be written.
inline int64_t WriteLinksRunningOn(const std::string& path, const std::string& data, size_t links, size_t streams,
                                   uint32_t smallPages, int64_t bytes)
{
    const std::vector<PageRef> pages = Pages(data);
    size_t own = 0;
    while (own < pages.size() && (data[pages[own].offset + 5] & 0x02))
        ++own;
    if (own == 0 || own >= streams)
        return 0;
    const size_t others = streams - own;
    const std::string empty(1, '\0');
    const std::string full(255, static_cast<char>(255));
    const int64_t fullPage = static_cast<int64_t>(27 + full.size() + 255 * 255);
    const int64_t linkBytes = static_cast<int64_t>(data.size() + size_t(smallPages) * 28);
    const int64_t fullPages = std::max<int64_t>(0, bytes / static_cast<int64_t>(links) - linkBytes) / fullPage;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return 0;
    bool written = true;
    int64_t at = 0;
    auto put = [&](const std::string& b) {
        written = written && ::pwrite(fd, b.data(), b.size(), at) == static_cast<ssize_t>(b.size());
        at += static_cast<int64_t>(b.size());
    };
    for (size_t link = 0; link < links && written; ++link) {
        const std::string moved = WithSerialsMovedBy(data, static_cast<uint32_t>(link) * 7919u);
        const uint32_t first = 0x0DD00000u + static_cast<uint32_t>(link * streams);
        put(moved.substr(0, pages[0].End()));
        for (size_t k = 0; k < others; ++k)
            put(PageHeader(first + static_cast<uint32_t>(k), 0, 0x02, 0, empty));
        put(moved.substr(pages[0].End()));
        std::vector<uint32_t> sequence(others, 1);
        std::string run;
        for (uint32_t i = 0; i < smallPages; ++i) {
            const size_t k = i % others;
            run += PageHeader(first + static_cast<uint32_t>(k), sequence[k]++, 0x00, 0, empty);
        }
        put(run);
        std::vector<bool> unended(others, false);
        for (int64_t i = 0; i < fullPages; ++i) {
            const size_t k = static_cast<size_t>(i) % others;
            put(PageHeader(first + static_cast<uint32_t>(k), sequence[k]++, unended[k] ? 0x01 : 0x00, -1, full, 255 * 255));
            unended[k] = true;
            at += 255 * 255;
        }
        for (size_t k = 0; k < others; ++k)
            put(PageHeader(first + static_cast<uint32_t>(k), sequence[k], unended[k] ? 0x05 : 0x04, 0, empty));
    }
    return ::close(fd) == 0 && written ? at : 0;
}

// The data with count pages of the first page's stream laid after its first `before` pages,
// numbered on, the pages after them renumbered: each holds 255 empty packets and carries the
// granule position given. Valid data of far more pages than its packets need.
inline std::string WithEmptyPacketPages(std::string data, size_t before, uint32_t count, int64_t granule)
{
    const std::vector<PageRef> pages = Pages(data);
    if (pages.size() <= before)
        return {};
    const std::string lacing(255, '\0');
    std::string out = data.substr(0, pages[before].offset);
    out.reserve(data.size() + size_t(count) * (27 + lacing.size()));
    uint32_t sequence = static_cast<uint32_t>(before);
    for (uint32_t i = 0; i < count; ++i)
        out += PageHeader(LE32(data, 14), sequence++, 0x00, granule, lacing);
    for (size_t i = before; i < pages.size(); ++i) {
        PutLE32(data.data() + pages[i].offset + 18, sequence++);
        FixCrc(data, pages[i]);
    }
    return out + data.substr(pages[before].offset);
}

} // namespace testsupport
