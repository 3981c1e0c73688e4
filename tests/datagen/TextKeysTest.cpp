// Every text key the code looks up by name is in a placeholder table, so no panel, comment or
// button of the greybox game stays empty for want of its text.
#include "TextKeyScanner.h"

#include "tools/datagen/Manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

using datagentest::FoldKey;
using datagentest::TextKeyScanner;
using datagentest::TextKeyUse;

// The source tree: the manifests folder is tools/datagen/manifests in it.
std::filesystem::path SourceRoot()
{
    // Climbs from manifests to datagen, to tools, to the root. The path must not end in a slash,
    // since the first parent_path would then only remove that slash.
    return std::filesystem::path(DATAGEN_MANIFESTS_DIR).parent_path().parent_path().parent_path();
}

// Collects the folded keys of all table entries into one set, so a key counts as held whichever
// table has it.
std::set<std::string> TableKeys(const datagen::Manifest& manifest)
{
    std::set<std::string> keys;
    for (const datagen::ManifestEntry& entry : manifest.entries) {
        if (entry.kind != "table")
            continue;
        // The key is what stands before the first "="; a line without one is taken whole, because
        // substr accepts npos as a length.
        for (const std::string& line : entry.block)
            keys.insert(FoldKey(line.substr(0, line.find('='))));
    }
    return keys;
}

// "key (where)" for every use whose key no table of the manifest holds.
std::vector<std::string> Missing(const std::vector<TextKeyUse>& uses, const datagen::Manifest& manifest)
{
    // Matching ignores letter case, but the report keeps the code's spelling. A key read in two
    // places is listed twice, once for each place.
    const std::set<std::string> keys = TableKeys(manifest);
    std::vector<std::string> missing;
    for (const TextKeyUse& use : uses)
        if (!keys.count(FoldKey(use.key)))
            missing.push_back(use.key + " (" + use.where + ")");
    return missing;
}

// Each entry starts its own indented line, so the list can follow a message directly; an empty
// list adds nothing.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out;
}

// The static is filled on the first call only, so the tests that need the game's uses share one
// scan of both folders.
const std::vector<TextKeyUse>& GameUses()
{
    static const std::vector<TextKeyUse> uses = [] {
        TextKeyScanner scanner;
        for (const char* folder : {"game", "Engine"})
            scanner.ScanFolder(SourceRoot(), folder);
        // The lambda returns by value, which copies the list out before the scanner that owns it
        // is destroyed.
        return scanner.Uses();
    }();
    return uses;
}

// Keeps order and repeats, so comparing the result with a list also checks the order of the finds.
std::vector<std::string> Keys(const std::vector<TextKeyUse>& uses)
{
    std::vector<std::string> keys;
    for (const TextKeyUse& use : uses)
        keys.push_back(use.key);
    return keys;
}

TEST(TextKeys, EveryKeyTheCodeReadsByNameIsInAManifestTable)
{
    const datagen::Manifest manifest = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
    // The streamed text is evaluated only on failure, so errors[0] is not read for a good
    // manifest.
    ASSERT_TRUE(manifest.Ok()) << manifest.errors[0].where << ": " << manifest.errors[0].message;
    // The scanner must see the code at all: the tutorial rows' title and their own texts.
    const std::vector<std::string> keys = Keys(GameUses());
    // Without this check an empty scan would leave nothing missing, and the test would pass
    // without having compared a single key.
    ASSERT_TRUE(std::count(keys.begin(), keys.end(), "tutorialtitlebar") >= 1
                && std::count(keys.begin(), keys.end(), "tutorial5") >= 1)
        << "no text lookups found below " << SourceRoot();
    const std::vector<std::string> missing = Missing(GameUses(), manifest);
    EXPECT_TRUE(missing.empty()) << "text keys the code reads that no manifest table holds (add them to the "
                                    "table the code reads, see tools/datagen/README.md):"
                                 << Lines(missing);
}

// Shows that the check above can fail: it takes one key out of a loaded manifest and expects the
// same comparison to name it.
TEST(TextKeys, AKeyDroppedFromItsTableIsNamedWithWhereTheCodeReadsIt)
{
    datagen::Manifest manifest = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
    ASSERT_TRUE(manifest.Ok());
    int dropped = 0;
    for (datagen::ManifestEntry& entry : manifest.entries) {
        auto& block = entry.block;
        const auto before = block.size();
        // Drops matching lines from every entry, whatever its kind, so no other table can still
        // supply the key. The change in size tells how many went.
        block.erase(std::remove_if(block.begin(), block.end(),
                                   [](const std::string& line) { return FoldKey(line.substr(0, line.find('='))) == "tutorial5"; }),
                    block.end());
        dropped += static_cast<int>(before - block.size());
    }
    // If nothing was dropped, the expectation below would say nothing about a removed key.
    ASSERT_GT(dropped, 0) << "no table holds tutorial5";
    const std::vector<std::string> missing = Missing(GameUses(), manifest);
    // A find at 0 means the line starts with this text. It stops at the colon, so the lookup may
    // move within its file without breaking the test.
    EXPECT_TRUE(std::any_of(missing.begin(), missing.end(), [](const std::string& line) {
        return line.find("tutorial5 (game/scenes/scene01/cScene1.cpp:") == 0;
    })) << Lines(missing);
}

TEST(TextKeys, TheScannerSeesLookupsAndKeyTablesButNotPathsCommentsOrOtherTables)
{
    // Each row is a piece of source and the keys expected from it in source order; an empty list
    // means that nothing may be found. In the row with .bodyKey, L"hint" is left out because a
    // brace stands before it and no key table encloses it.
    const struct {
        const char* source;
        std::vector<std::string> keys;
    } cases[] = {
        {"s.body = ui.Get(L\"tutorial5\");", {"tutorial5"}},
        {"text->SetText(GetUITextTable().Get( L\"welcome\" ));", {"welcome"}},
        {"FindStringInAllTables(L\"skipconfirm\");", {"skipconfirm"}},
        {"ShowComment(L\"need_pile\"); ShowCommentLater (L\"later\", 1.0f);", {"need_pile", "later"}},
        {"scene->EnterPuzzleMode(L\"hint1\", false);", {"hint1"}},
        {"constexpr const wchar_t* kCommentKeys[] = {L\"hint1\", L\"hint4a\"};", {"hint1", "hint4a"}},
        {"constexpr sModeText kTexts[] = {\n {6, L\"difficulty1\", 1.0f},\n};", {"difficulty1"}},
        {"m_textures.Get(L\"bag\"); GetSettingsTable().Get(L\"lastprofile\");", {}},
        {"textures.Get(L\"data/ui/map0.png\"); ui.Get(L\"not a key\");", {}},
        {"// ui.Get(L\"old\");\n/* ShowComment(L\"older\"); */", {}},
        {"PostDialogAvatar(L\"av_097\", 5); SetTextureName(L\"vid\");", {}},
        {"const wchar_t* kOther[] = {L\"abc\"}; const IntKey kIntKeys[] = {{L\"tutbits\", 1}};", {}},
        {"{.bodyKey = L\"tutorial5\", .anim1 = {.files = {L\"hint\"}}}; const wchar_t* titleKey = L\"bar\";", {"tutorial5", "bar"}},
        {"const wchar_t* file = L\"map\"; if (key == L\"same\") {} std::wstring textKey = L\"err\";", {}},
    };
    for (const auto& c : cases) {
        // Uses add up in a scanner, so each case needs a new one.
        TextKeyScanner scanner;
        scanner.ScanSource(c.source, "case.cpp");
        EXPECT_EQ(Keys(scanner.Uses()), c.keys) << c.source;
    }
    TextKeyScanner scanner;
    scanner.ScanSource("\n\n  ui.Get(L\"first\");\n\n ShowComment(L\"second\");", "lines.cpp");
    // Has to stop the test on failure, since the lines below index both uses.
    ASSERT_EQ(scanner.Uses().size(), 2u);
    EXPECT_EQ(scanner.Uses()[0].where, "lines.cpp:3");
    EXPECT_EQ(scanner.Uses()[1].where, "lines.cpp:5");
}

} // namespace
