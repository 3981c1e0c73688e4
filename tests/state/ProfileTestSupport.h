#pragma once
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "game/state/cAtomicIniWriter.h"
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cProfileFolder.h"
#include "support/ErrorLogCapture.h"
#include "support/GameStateReset.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// Profile files as tests build and read them.
namespace profiletest {

using Lines = std::vector<std::pair<std::wstring, std::wstring>>;

inline std::u16string ToUtf16(const std::wstring& text)
{
    std::u16string out;
    for (wchar_t c : text) {
        if (c > 0xFFFF) {
            unsigned v = static_cast<unsigned>(c) - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

inline std::wstring FromUtf16(std::u16string_view units)
{
    std::wstring out;
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

// The file's text after its byte-order mark; "<no bom>" in front when it has none.
inline std::wstring ReadText(const std::string& path)
{
    std::string bytes = TempDir::Read(path);
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (units.empty() || units[0] != u'\xFEFF')
        return L"<no bom>" + FromUtf16(units);
    return FromUtf16(std::u16string_view(units).substr(1));
}

inline std::string Encode(const Lines& lines)
{
    std::wstring text;
    for (const auto& [key, value] : lines)
        text += key + L"=" + value + L"\n";
    return Utf16LeWithBom(ToUtf16(text));
}

// The smallest valid profile: a name and the 100 counted scene lines.
inline Lines MinimalProfile(const std::wstring& name)
{
    Lines lines{{L"player name", name}};
    for (int i = 0; i < 100; ++i) {
        std::wstring n = std::to_wstring(i);
        lines.push_back({L"scene" + n, L"0"});
        lines.push_back({L"rewardid" + n, L"-1"});
        lines.push_back({L"bits" + n, L"0"});
    }
    return lines;
}

// The position just after the line with that key.
inline Lines::iterator After(Lines& lines, const std::wstring& key)
{
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (it->first == key)
            return it + 1;
    ADD_FAILURE() << "no line";
    return lines.end();
}

// A clean catalogue, live settings, listing and fault seams around every test.
class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() { testsupport::ResetGameState(); }

    std::wstring Folder() const { return WidePath(m_dir.Path().string() + "/"); }
    std::string PathOf(const std::string& file) const { return m_dir / file; }
    std::wstring WidePathOf(const std::string& file) const { return WidePath(PathOf(file)); }
    std::string WriteProfile(const std::string& file, const Lines& lines) const
    {
        return m_dir.Write(file, Encode(lines));
    }

    ErrorLogCapture m_log;
    TempDir m_dir;
};

} // namespace profiletest
