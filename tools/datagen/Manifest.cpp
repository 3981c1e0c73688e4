/*
 * Parses line-based text into entries made of a path, a kind and key=value pairs, with the
 * indented lines below an entry kept as its block. ParseManifest reads one text and collects
 * errors as it goes, so a bad line is reported and reading continues. LoadManifestFolder runs it
 * over the manifest files of a folder and joins their entries and errors into one result, in file
 * order.
 */
#include "tools/datagen/Manifest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace datagen {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Words separated by blanks; double quotes keep blanks inside a word (and are dropped).
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    std::string word;
    // Tracked apart from the word's text so that a quoted empty string still counts as a word.
    // Quotes may also open inside a word: label="big door" becomes the single word label=big door.
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (IsBlank(c)) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = "unclosed quote";
        return false;
    }
    if (inWord)
        words.push_back(word);
    return true;
}

std::string StripLineEnd(std::string line)
{
    // getline removes only the line feed, so text with Windows line ends still carries a carriage
    // return that would otherwise stick to the last word.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

} // namespace

Manifest ParseManifest(const std::string& text, const std::string& name)
{
    Manifest manifest;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    size_t blockIndent = 0;
    bool inBlock = false;
    // Captures lineNumber by reference, so each error names the line being read at that moment.
    auto fail = [&](const std::string& message) {
        manifest.errors.push_back({name + ":" + std::to_string(lineNumber), message});
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::string line = StripLineEnd(raw);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue; // blank lines neither start nor end anything
        // Only a # in the first column starts a comment; an indented one is block text. A comment
        // line leaves inBlock alone, so a block may continue after it with the same indent.
        if (first == 0 && line[0] == '#')
            continue;
        if (first > 0) {
            // An indented line belongs to the entry above.
            if (manifest.entries.empty()) {
                fail("indented line before the first entry");
                continue;
            }
            if (!inBlock) {
                // The first line of a block sets the indent that is removed from all of its lines.
                blockIndent = first;
                inBlock = true;
            }
            // Removes at most blockIndent blanks, so deeper nesting survives: after a first line
            // indented by 4, one indented by 6 keeps 2 blanks, and one indented by 2 just loses
            // both. A tab counts as one character.
            size_t cut = 0;
            while (cut < blockIndent && cut < line.size() && IsBlank(line[cut]))
                ++cut;
            manifest.entries.back().block.push_back(line.substr(cut));
            continue;
        }
        inBlock = false;
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            fail(error);
            continue;
        }
        if (words.size() < 2) {
            fail("a line needs a path and a kind");
            continue;
        }
        ManifestEntry entry;
        entry.path = words[0];
        std::replace(entry.path.begin(), entry.path.end(), '\\', '/');
        entry.kind = words[1];
        entry.where = name + ":" + std::to_string(lineNumber);
        bool ok = true;
        for (size_t i = 2; i < words.size(); ++i) {
            // Splits at the first equals sign, so a value may be empty or contain more of them:
            // a=b=c gives key a with value b=c.
            const size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                fail("expected key=value, found \"" + words[i] + "\"");
                ok = false;
                break;
            }
            const std::string key = words[i].substr(0, eq);
            // emplace does not overwrite, so a repeated key is detected here and makes the entry
            // fail.
            if (!entry.keys.emplace(key, words[i].substr(eq + 1)).second) {
                fail("key \"" + key + "\" given twice");
                ok = false;
                break;
            }
        }
        // An entry with any bad key is dropped whole, not kept with the keys read so far.
        if (ok)
            manifest.entries.push_back(std::move(entry));
    }
    return manifest;
}

Manifest LoadManifestFolder(const std::string& folder)
{
    Manifest all;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Subfolders are not searched. If the folder cannot be opened, the iterator starts at its end,
    // the loop is skipped and ec holds the reason.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec))
        if (item.is_regular_file() && item.path().extension() == ".manifest")
            files.push_back(item.path());
    if (ec) {
        all.errors.push_back({folder, "cannot read the folder: " + ec.message()});
        return all;
    }
    // Directory order is unspecified; sorting makes the order of entries and errors repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Manifest one = ParseManifest(text, file.filename().string());
        for (auto& entry : one.entries)
            all.entries.push_back(std::move(entry));
        for (auto& error : one.errors)
            all.errors.push_back(std::move(error));
    }
    return all;
}

} // namespace datagen
