#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The text kinds of the data tree.
namespace datagen {

// A readable placeholder for a text key: "MENU_NEW_GAME" -> "Menu new game".
std::string PlaceholderText(const std::string& key);

// A text table: UTF-16LE with a byte-order mark, one "key=text" line per entry, CR LF line
// ends. Each line of the block is "key=text" or a bare key (its text is PlaceholderText).
// The block is UTF-8; false (with the reason) when a line has no key or is not valid UTF-8.
bool EncodeUtf16Table(const std::vector<std::string>& block, std::vector<uint8_t>& out, std::string& error);

// The lines joined with LF, ending in LF: XML, Lua and other UTF-8 files.
std::vector<uint8_t> JoinLines(const std::vector<std::string>& lines);

} // namespace datagen
