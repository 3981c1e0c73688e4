/*
 * Loads key and value texts into tables and looks them up by case-folded key. Each table keeps its
 * entries in file order and an index from folded key to entry position; loading and lookup must
 * fold the same way or keys are lost. Tables enter a shared registry when constructed, which lets
 * one search run across all of them. The current language index decides which sub-folder a load
 * tries before the plain path.
 */
#include "Engine/dev/core/cStringTable.h"

#include "Engine/dev/core/cIniFileReader.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cBinaryCipher.h"
#include "platform/os/DataPath.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

// Every live table in construction order.
std::vector<cStringTable*>& Registry()
{
    // Built on first use, so a table with static storage can register whatever the initialization
    // order, and the vector outlives that table.
    static std::vector<cStringTable*> tables;
    return tables;
}

int g_languageIndex = 0;

// A text the game asks for and no table has leaves a panel or a line empty: the log names the
// key the first time, not at every frame that asks again.
void LogMissingKey(const wchar_t* key)
{
    // Keys are stored folded, so "Title" and "TITLE" count as one; the log shows the spelling that
    // was asked for first.
    static std::mutex mutex;
    static std::unordered_set<std::wstring> logged;
    std::wstring folded = FoldKeyCase(key);
    {
        // The lock covers only the set and is released before the logger takes its own.
        std::lock_guard<std::mutex> lock(mutex);
        if (!logged.insert(std::move(folded)).second)
            return;
    }
    GetLogger().LogText(L"Missing text key", key);
}

const wchar_t* LanguageSuffix(int index)
{
    // Each suffix starts with a slash, which getLocalizedPath relies on when it joins or strips
    // it.
    switch (index) {
    case 1: return L"/ru";
    case 2: return L"/de";
    case 3: return L"/fr";
    case 4: return L"/es";
    case 5: return L"/jp";
    case 6: return L"/dk";
    case 7: return L"/pt";
    case 8: return L"/it";
    case 9: return L"/nl";
    case 10: return L"/sv";
    case 14: return L"/nl_kovel";
    default: return L"";
    }
}

wchar_t FoldChar(wchar_t ch)
{
    auto c = static_cast<unsigned>(ch);
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? static_cast<wchar_t>(c + 0x20) : ch;
    // 0xD7 is the multiplication sign; adding 0x20 would turn it into the division sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<wchar_t>(c + 0x20);
    if (c >= 0x100 && c <= 0x17F) {
        // These two capitals have their small letters outside this block, so the neighbour rule
        // below does not fit them.
        if (c == 0x130)
            return L'i';
        if (c == 0x178)
            return L'\xFF';
        // Capital and small letter are neighbours, but the capital is even in some runs and odd in
        // others: 0x100 gives 0x101, 0x139 gives 0x13A. 0x138 and 0x149 lie between the runs and
        // stay as they are.
        bool evenUpper = (c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177);
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1))
            return static_cast<wchar_t>(c + 1);
        return ch;
    }
    if (c >= 0x386 && c <= 0x3C2) {
        if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
            return static_cast<wchar_t>(c + 0x20);
        // The accented capitals lie at irregular distances from their small letters: 0x388 + 0x25
        // = 0x3AD, 0x38E + 0x3F = 0x3CD.
        if (c == 0x386)
            return L'\x3AC';
        if (c >= 0x388 && c <= 0x38A)
            return static_cast<wchar_t>(c + 0x25);
        if (c == 0x38C)
            return L'\x3CC';
        if (c == 0x38E || c == 0x38F)
            return static_cast<wchar_t>(c + 0x3F);
        if (c == 0x3C2) // final sigma
            return L'\x3C3';
        return ch;
    }
    // Two distances apply: 0x401 becomes 0x451, while 0x410 becomes 0x430.
    if (c >= 0x400 && c <= 0x42F)
        return static_cast<wchar_t>(c < 0x410 ? c + 0x50 : c + 0x20);
    if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) && c % 2 == 0)
        return static_cast<wchar_t>(c + 1);
    return ch;
}

} // namespace

std::wstring FoldKeyCase(std::wstring_view key)
{
    std::wstring out(key);
    for (wchar_t& ch : out)
        ch = FoldChar(ch);
    return out;
}

cStringTable::cStringTable()
{
    Registry().push_back(this);
}

cStringTable::~cStringTable()
{
    auto& tables = Registry();
    // Erasing keeps the order of the remaining tables, which decides whose value wins in
    // FindStringInAllTables.
    tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

plat::FileStamp cStringTable::Load(const wchar_t* path)
{
    return LoadInternal(path, false, L'\0');
}

void cStringTable::LoadWithNewline(const wchar_t* path, wchar_t ch)
{
    LoadInternal(path, true, ch);
}

plat::FileStamp cStringTable::LoadInternal(const wchar_t* path, bool replace, wchar_t ch)
{
    if (!path)
        return {};
    cIniFileReader reader;
    // An empty file was read too, and holds nothing.
    if (!reader.Open(getLocalizedPath(path).c_str(), cBinaryCipher::kPlain))
        return reader.Stamp();
    // Every result counts, an empty key included: a CR LF file ends in an empty entry.
    while (reader.NextLine()) {
        Entry entry{reader.GetValue(), reader.GetKey()};
        if (replace)
            std::replace(entry.value.begin(), entry.value.end(), ch, L'\n');
        // Must come before the push: the current size is the position the entry is about to take,
        // and its key has not been moved away yet. A duplicate key is still appended and counted,
        // but the index keeps pointing at the earlier entry.
        m_index.emplace(FoldKeyCase(entry.key), m_entries.size()); // the first one wins
        m_entries.push_back(std::move(entry));
    }
    return reader.Stamp();
}

const wchar_t* cStringTable::Find(const wchar_t* key) const
{
    if (!key || m_entries.empty())
        return nullptr;
    // A key with an empty value gives a pointer to an empty string; null means the key is absent.
    auto it = m_index.find(FoldKeyCase(key));
    return it == m_index.end() ? nullptr : m_entries[it->second].value.c_str();
}

const wchar_t* cStringTable::Get(const wchar_t* key) const
{
    const wchar_t* value = Find(key);
    if (!value && key && m_logMissing)
        LogMissingKey(key);
    return value;
}

void cStringTable::Clear()
{
    m_entries.clear();
    m_index.clear();
}

const wchar_t* FindStringInAllTables(const wchar_t* key)
{
    if (!key)
        return nullptr;
    // Uses Find rather than Get, so a table without the key logs nothing while a later one may
    // have it. Only a miss in all of them is logged, whatever their own logging switch says.
    for (const cStringTable* table : Registry())
        if (const wchar_t* value = table->Find(key))
            return value;
    LogMissingKey(key);
    return nullptr;
}

void SetLanguageIndex(int index)
{
    g_languageIndex = index;
}

int GetLanguageIndex()
{
    return g_languageIndex;
}

std::wstring getLocalizedPath(std::wstring_view path)
{
    std::wstring_view suffix = LanguageSuffix(g_languageIndex);
    // Without a language both candidates are the path itself.
    if (suffix.empty() || path.empty())
        return std::wstring(path);

    // With index 2, "data/ui.txt" becomes "data/de/ui.txt" and a bare "ui.txt" becomes
    // "de/ui.txt".
    size_t sep = path.find_last_of(L"/\\");
    std::wstring candidate;
    if (sep != std::wstring_view::npos && sep > 0) {
        candidate.assign(path.substr(0, sep));
        candidate += suffix;
        candidate += path.substr(sep);
    } else {
        // A bare file name: the language folder sits beside it, not at the root.
        candidate.assign(suffix.substr(1));
        candidate += L'/';
        candidate += path;
    }
    // The candidate is used only if it resolves, so an untranslated file falls back to the given
    // path.
    if (plat::ResolveDataPath(std::wstring_view(candidate)))
        return candidate;
    return std::wstring(path);
}
