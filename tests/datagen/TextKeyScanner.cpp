/*
 * Finds text keys by searching the source as plain text, without parsing it. Comments are blanked
 * first, then the brace ranges of the key tables are collected, and then each wide literal is
 * judged by looking backwards from it for a table range, a call or a key field. All these steps
 * share offsets into one blanked copy, which has the length and line ends of the source, so an
 * offset also gives the right line. Finds are appended in scan order and add up over calls on one
 * scanner.
 */
#include "TextKeyScanner.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <utility>

namespace datagentest {
namespace {

// Functions whose first argument is a text key that they look up in a text table.
const std::set<std::string> kLookups{
    "Get",                 // cStringTable::Get (receivers checked in Receiver)
    "FindStringInAllTables",
    "UIText",              // the HUD's interface texts
    "Text",                // a hand-built scene's own table
    "ShowText",            // scene 46's puzzle texts
    "ShowComment",         // the scene's comment line
    "ShowCommentLater",
    "ShowCommentary",
    "CommentUnlessRecipe",
    "RefuseOnCart",
    "EnterPuzzleMode",     // the puzzle's instruction line
    "PostPuzzleMode",
    "SetNoticeText",       // the travel map's notice
};

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Must start with a letter, so "av_097" passes while "data/ui/map0.png" fails at the slash and
// "not a key" at the blank. The empty test comes first because text[0] is read next.
bool IsKey(const std::string& text)
{
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))
        && std::all_of(text.begin(), text.end(), IsIdentChar);
}

// The text with every comment blanked (line ends kept), literals untouched.
std::string WithoutComments(const std::string& text)
{
    // Characters are overwritten, never removed, so offsets and line counts still fit the source.
    std::string out = text;
    size_t i = 0;
    while (i < out.size()) {
        const char c = out[i];
        if (c == '"' || c == '\'') {
            // Literals are stepped over so that a "//" inside one is not taken for a comment. A
            // backslash skips the character after it, so an escaped quote does not end the
            // literal.
            for (++i; i < out.size() && out[i] != c && out[i] != '\n'; ++i)
                if (out[i] == '\\')
                    ++i;
            ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
        } else {
            ++i;
        }
    }
    return out;
}

// Returns the offset just after the last non-blank before end, or 0 when there is none; callers
// test for 0 before reading the character before it.
size_t SkipBlanksBack(const std::string& code, size_t end)
{
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])))
        --end;
    return end;
}

// The identifier ending at `end` (exclusive); empty when there is none.
std::pair<size_t, std::string> IdentifierBefore(const std::string& code, size_t end)
{
    size_t start = end;
    while (start > 0 && IsIdentChar(code[start - 1]))
        --start;
    return {start, code.substr(start, end - start)};
}

// What a Get is called on ("m_textures", "GetSettingsTable"), empty when it cannot be told.
std::string Receiver(const std::string& code, size_t calleeStart)
{
    // For GetSettingsTable().Get this steps back over the dot, then over "()", and yields
    // GetSettingsTable. A call with arguments, as in Table(3).Get, ends in ")" but not "()", so it
    // gives an empty name.
    size_t end = SkipBlanksBack(code, calleeStart);
    if (end >= 2 && code.compare(end - 2, 2, "->") == 0)
        end -= 2;
    else if (end >= 1 && code[end - 1] == '.')
        end -= 1;
    else
        return {};
    end = SkipBlanksBack(code, end);
    if (end >= 2 && code.compare(end - 2, 2, "()") == 0)
        end = SkipBlanksBack(code, end - 2);
    return IdentifierBefore(code, end).second;
}

// Judges by name alone, in any letter case: m_textures and GetSettingsTable are turned down. An
// empty receiver passes, so a Get whose table cannot be told counts as a text lookup.
bool IsTextTable(const std::string& receiver)
{
    std::string lower = receiver;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("texture") == std::string::npos && lower.find("setting") == std::string::npos;
}

// The ranges of the initialisers of the key tables (see the header).
std::vector<std::pair<size_t, size_t>> KeyTables(const std::string& code)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < code.size(); ++i) {
        // A name is considered only from its first character; a k in the middle of a word is no
        // start.
        if (code[i] != 'k' || (i > 0 && IsIdentChar(code[i - 1])))
            continue;
        size_t end = i;
        while (end < code.size() && IsIdentChar(code[end]))
            ++end;
        const std::string name = code.substr(i, end - i);
        auto endsWith = [&](const std::string& tail) {
            return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        // kCommentKeys and kTexts pass; kIntKeys and kOther do not.
        if (name != "kKeys" && !endsWith("CommentKeys") && !endsWith("TextKeys") && !endsWith("Texts")) {
            i = end;
            continue;
        }
        size_t at = end;
        auto skipBlanks = [&] {
            while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
                ++at;
        };
        skipBlanks();
        // Steps over one or more array bounds, empty or not.
        while (at < code.size() && code[at] == '[') {
            at = code.find(']', at);
            if (at == std::string::npos)
                return ranges;
            ++at;
            skipBlanks();
        }
        // Only a name followed by "= {" is a table. A mere use such as kTexts[i].text stops here,
        // and a comparison stops at the brace test below.
        if (at >= code.size() || code[at] != '=') {
            i = end;
            continue;
        }
        ++at;
        skipBlanks();
        if (at >= code.size() || code[at] != '{') {
            i = end;
            continue;
        }
        // Counts braces so that inner rows do not end the table: for {{6, L"a"}} the depth runs 1,
        // 2, 1, 0 and the range closes at the last brace. Without a closing brace the range runs
        // to the end of the text.
        int depth = 0;
        size_t close = at;
        for (; close < code.size(); ++close) {
            if (code[close] == '{')
                ++depth;
            else if (code[close] == '}' && --depth == 0)
                break;
        }
        ranges.emplace_back(at, close);
        i = close;
    }
    return ranges;
}

} // namespace

// Both sides of a comparison must go through this, the key from the code and the key from the
// table.
std::string FoldKey(const std::string& key)
{
    std::string out = key;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

void TextKeyScanner::ScanSource(const std::string& text, const std::string& name)
{
    ++m_files;
    const std::string code = WithoutComments(text);
    const std::vector<std::pair<size_t, size_t>> tables = KeyTables(code);
    int line = 1;
    size_t counted = 0;
    for (size_t at = code.find("L\""); at != std::string::npos; at = code.find("L\"", at + 2)) {
        // An L that ends a longer word is no prefix. This also drops the end of a literal such as
        // L"HTML", which the search meets because it resumes just inside the literal.
        if (at > 0 && IsIdentChar(code[at - 1]))
            continue;
        const size_t close = code.find('"', at + 2);
        if (close == std::string::npos)
            break;
        const std::string literal = code.substr(at + 2, close - at - 2);
        if (!IsKey(literal))
            continue;
        // Inside a key table the position in the row does not matter, so {6, L"difficulty1", 1.0f}
        // counts.
        bool found = std::any_of(tables.begin(), tables.end(),
                                 [&](const auto& range) { return at > range.first && at < range.second; });
        // Only blanks may stand between the bracket and the literal, which limits this to first
        // arguments. For ui.Get( L"welcome" ) the callee is Get and the receiver ui.
        const size_t open = SkipBlanksBack(code, at);
        if (!found && open > 0 && code[open - 1] == '(') {
            const auto [start, callee] = IdentifierBefore(code, SkipBlanksBack(code, open - 1));
            found = kLookups.count(callee) && (callee != "Get" || IsTextTable(Receiver(code, start)));
        }
        // The second character test turns away "==". With "!=" the name search stops at the "!"
        // and finds an empty field, which fails the size test below.
        if (!found && open > 0 && code[open - 1] == '=' && (open < 2 || code[open - 2] != '=')) {
            // A row's key field, `.bodyKey = L"tutorial5"`, or its default, `const wchar_t* titleKey = L"..."`.
            const auto [start, field] = IdentifierBefore(code, SkipBlanksBack(code, open - 1));
            const size_t before = SkipBlanksBack(code, start);
            const bool designated = before > 0 && code[before - 1] == '.';
            // The type must be spelled with the star right after wchar_t; a std::wstring variable
            // whose name ends in Key is not taken.
            const bool pointer = before >= 8 && code.compare(before - 8, 8, "wchar_t*") == 0;
            found = (designated || pointer) && field.size() > 3 && field.compare(field.size() - 3, 3, "Key") == 0;
        }
        if (!found)
            continue;
        // Counts only the line ends since the last find, so line and counted must move together,
        // and only when a use is recorded.
        line += static_cast<int>(std::count(code.begin() + static_cast<std::ptrdiff_t>(counted),
                                            code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        counted = at;
        m_uses.push_back({literal, name + ":" + std::to_string(line)});
    }
}

void TextKeyScanner::ScanFolder(const std::filesystem::path& root, const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives the same order of uses on each run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // generic_string writes forward slashes on every platform, and the tests compare paths in
        // that form.
        ScanSource(text.str(), std::filesystem::relative(file, root).generic_string());
    }
}

} // namespace datagentest
