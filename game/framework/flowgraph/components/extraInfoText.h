#pragma once
#include <map>
#include <string>
#include <string_view>

// The text a scene record keeps for ExtraInfo nodes: pairs written key:value; one after the
// other. Keys and values are stored escaped, so that neither the pair reader's separators
// (tab, line feed, space, ',', ':', ';') nor what the profile file cannot hold (control
// characters, '=') appear raw: such a byte becomes '%' and two upper-case hex digits, and so
// does a '%' that would otherwise read as such an escape. Other text, non-ASCII and a plain
// '%' included, is stored as it is, so texts without those characters read and write exactly
// as before.
namespace vuzu::Components {

using ExtraInfoMap = std::map<std::string, std::string>;

std::string EscapeExtraInfo(std::string_view text);
// Only escapes the writer makes are undone; any other '%' stays as written, so older texts
// read as they always did.
std::string UnescapeExtraInfo(std::string_view text);

// Replaces the map's contents with the pairs of the text; a pair needs a key and a value, and
// a later pair replaces an earlier one of the same key.
void ReadExtraInfo(const std::wstring& text, ExtraInfoMap& map);
// key:value; for every entry in key order, nothing between the pairs.
std::wstring WriteExtraInfo(const ExtraInfoMap& map);

} // namespace vuzu::Components
