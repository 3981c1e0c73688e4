/*
 * Turns lines of UTF-8 text into the bytes of text files. The table path takes each line through
 * key trimming and, for a bare key, PlaceholderText, then gathers UTF-16 units with AppendUtf16
 * and splits them into bytes at the end. JoinLines copies the bytes of its lines as they are. No
 * state is kept between calls.
 */
#include "tools/datagen/TextFiles.h"

namespace datagen {
namespace {

// UTF-8 to UTF-16 code units; false on a malformed sequence.
bool AppendUtf16(const std::string& text, std::u16string& out)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte: a two-byte lead at index 4 of a
        // 5-byte text gives 5 and fails here, before the loop below reads past the end.
        if (i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (n & 0x3F);
        }
        i += static_cast<size_t>(extra) + 1;
        if (cp >= 0x10000) {
            // A surrogate pair carries 20 bits: U+1F600 leaves 0xF600, whose top ten bits give
            // 0xD83D and low ten 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return true;
}

} // namespace

std::string PlaceholderText(const std::string& key)
{
    std::string text;
    for (char c : key) {
        if (c == '_' || c == '-' || c == '.')
            c = ' ';
        else if (c >= 'A' && c <= 'Z' && !text.empty())
            c = static_cast<char>(c - 'A' + 'a');
        text += c;
    }
    // Only the very first character is raised; a key such as "_ABC" starts with a space and
    // becomes " abc".
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

bool EncodeUtf16Table(const std::vector<std::string>& block, std::vector<uint8_t>& out, std::string& error)
{
    std::u16string units;
    for (const std::string& line : block) {
        const size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        const size_t first = key.find_first_not_of(" \t");
        const size_t last = key.find_last_not_of(" \t");
        key = first == std::string::npos ? std::string() : key.substr(first, last - first + 1);
        if (key.empty()) {
            error = "a table line without a key: \"" + line + "\"";
            return false;
        }
        // Text after the first '=' is kept as written, further '=' signs and blanks included; only
        // the key was trimmed.
        const std::string text = eq == std::string::npos ? PlaceholderText(key) : line.substr(eq + 1);
        if (!AppendUtf16(key + "=" + text + "\r\n", units)) {
            error = "not UTF-8: \"" + line + "\"";
            return false;
        }
    }
    // out is replaced only once every line has passed, so a failed call leaves the caller's bytes
    // as they were.
    out = {0xFF, 0xFE};
    for (char16_t unit : units) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return true;
}

std::vector<uint8_t> JoinLines(const std::vector<std::string>& lines)
{
    std::vector<uint8_t> out;
    for (const std::string& line : lines) {
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\n');
    }
    return out;
}

} // namespace datagen
