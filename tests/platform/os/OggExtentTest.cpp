// The walk over the page headers from the start gives up after as many pages as it may walk:
// what it read stays within those pages' headers, and one line names the data.
#include "platform/os/OggExtent.h"

#include "support/DataFileLines.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The smallest whole page there is: a header with no segments, its checksum right.
std::string EmptyPage(long sequence)
{
    unsigned char header[27] = {'O', 'g', 'g', 'S'};
    header[18] = static_cast<unsigned char>(sequence);
    header[19] = static_cast<unsigned char>(sequence >> 8);
    header[20] = static_cast<unsigned char>(sequence >> 16);
    ogg_page page{header, sizeof header, nullptr, 0};
    ogg_page_checksum_set(&page);
    return std::string(reinterpret_cast<const char*>(header), sizeof header);
}

TEST(OggExtent, TheWalkOverPagesGivesUpAfterAsManyAsItWalks)
{
    // More pages than the walk takes, then zeros longer than a page.
    std::string data;
    for (long page = 0; page < plat::OggExtent::kMaxWalkPages + 100; ++page)
        data += EmptyPage(page);
    data.append(512 * 1024, '\0');
    int64_t read = 0;
    const plat::OggExtent::ReadAt readAt = [&](int64_t offset, void* buffer, size_t bytes) -> long {
        if (offset < 0 || offset >= static_cast<int64_t>(data.size()))
            return 0;
        const size_t n = std::min(bytes, data.size() - static_cast<size_t>(offset));
        std::memcpy(buffer, data.data() + offset, n);
        read += static_cast<int64_t>(n);
        return static_cast<long>(n);
    };
    DataFileLines lines;
    EXPECT_EQ(plat::OggExtent::Find(readAt, static_cast<int64_t>(data.size()), "the pages"),
              plat::OggExtent::kMaxWalkPages * 27);
    // Every header once, the last page once more read whole to check it.
    EXPECT_LE(read, (plat::OggExtent::kMaxWalkPages + 2) * 27);
    const std::vector<std::string> said = lines.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("after as many pages as it walks: the pages"), std::string::npos) << said[0];
}

} // namespace
