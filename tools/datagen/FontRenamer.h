#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Gives a TrueType/OpenType font file another family name. The game opens the face of its own
// font file by the family that file carries, so a stand-in copied from an installed free font
// must carry that family too. A new 'name' table (family, style "Regular", unique, full and
// PostScript names, Windows Unicode) is appended and the table directory and checksums are
// brought up to date; the glyphs stay as they are.
namespace datagen {

// False (with the reason) when the bytes are not an sfnt font with name and head tables.
bool RenameFontFamily(std::vector<uint8_t>& font, const std::string& family, std::string& error);

} // namespace datagen
