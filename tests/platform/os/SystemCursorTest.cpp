#include "platform/os/DataPath.h"
#include "platform/os/SystemCursor.h"
#include "support/DataFolderTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

void Le16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Le32(std::string& out, uint32_t v)
{
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// A 32 x 32, 32-bit cursor file with its hot spot at (5, 7).
std::string MakeCursorFile()
{
    std::string out;
    Le16(out, 0);
    Le16(out, 2);
    Le16(out, 1);
    out += static_cast<char>(32);
    out += static_cast<char>(32);
    out += std::string(2, '\0');
    Le16(out, 5);
    Le16(out, 7);
    const uint32_t colour = 32 * 32 * 4;
    const uint32_t mask = 4 * 32;
    Le32(out, 40 + colour + mask);
    Le32(out, 22);
    Le32(out, 40);
    Le32(out, 32);
    Le32(out, 64);
    Le16(out, 1);
    Le16(out, 32);
    Le32(out, 0);
    Le32(out, colour + mask);
    for (int i = 0; i < 4; ++i)
        Le32(out, 0);
    for (uint32_t i = 0; i < 32 * 32; ++i)
        Le32(out, 0xFFFFFFFFu);
    out += std::string(mask, '\0');
    return out;
}

// The SDL pointer layer on files of a data folder (the working folder), with or without a
// display that can show pointer pictures.
using SystemCursorTest = DataFolderTest;

TEST_F(SystemCursorTest, ACursorFileLoadsOnceAndABadOrMissingOneDoesNot)
{
    m_dir.Write("data/Common/west.cur", MakeCursorFile());
    m_dir.Write("data/Common/broken.cur", "not a cursor");
    plat::ClearDataPathCache();
    plat::SystemCursor& cursor = plat::GetSystemCursor();

    plat::CursorHandle west = cursor.LoadFromFile(L"data/common/west.cur");
    EXPECT_NE(west, nullptr) << "found without regard to case, and decoded";
    EXPECT_EQ(cursor.LoadFromFile(L"data\\common\\WEST.cur"), west) << "the same file is made once";
    EXPECT_EQ(cursor.LoadFromFile(L"data/common/broken.cur"), nullptr);
    EXPECT_EQ(cursor.LoadFromFile(L"data/common/none.cur"), nullptr);
    EXPECT_NE(cursor.LoadArrow(), nullptr);

    // Whatever the display can do, setting and showing never fail.
    cursor.Set(west);
    cursor.Set(cursor.LoadArrow());
    cursor.Show(true);
    cursor.Show(false);
}

} // namespace
