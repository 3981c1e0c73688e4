/*
 * Edits an sfnt font held in memory so that its directory points at a freshly built name table.
 * The checks come before the first write, so a refused font keeps its bytes. The new table goes at
 * the end, which leaves the offsets of the other tables valid; the old name data stays in the file
 * with no directory entry pointing to it. Checksums follow in a fixed order: the name table's,
 * then the head table's, then the whole-file adjustment, which depends on both.
 */
#include "tools/datagen/FontRenamer.h"

namespace datagen {
namespace {

uint32_t Be32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

uint16_t Be16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void Append16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// The sum of the big-endian 32-bit words, the last one padded with zeros.
uint32_t Checksum(const std::vector<uint8_t>& b, size_t from, size_t length)
{
    uint32_t sum = 0;
    // Sums wrap modulo 2^32, as the format expects. A length of 5 takes two words, the second
    // being the fifth byte followed by three zeros.
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? b[from + i + k] : 0u);
        sum += word;
    }
    return sum;
}

void PadTo4(std::vector<uint8_t>& b)
{
    while (b.size() % 4)
        b.push_back(0);
}

std::vector<uint8_t> NameTable(const std::string& family)
{
    // A PostScript name may not hold spaces, so "Liberation Sans" becomes "LiberationSans".
    std::string postScript;
    for (char c : family)
        if (c != ' ')
            postScript += c;
    // Kept in ascending id order, because the format wants name records sorted.
    const std::vector<std::pair<int, std::string>> names{
        {1, family}, {2, "Regular"}, {3, family}, {4, family}, {6, postScript}};
    std::vector<uint8_t> strings;
    std::vector<uint8_t> table;
    Append16(table, 0);
    Append16(table, static_cast<uint32_t>(names.size()));
    // Where the strings start: a 6-byte header and 12 bytes for each record, so 66 for these five
    // names.
    Append16(table, static_cast<uint32_t>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        Append16(table, 3);      // Windows
        Append16(table, 1);      // Unicode BMP
        Append16(table, 0x409);  // English (United States)
        Append16(table, static_cast<uint32_t>(id));
        Append16(table, static_cast<uint32_t>(text.size() * 2));
        // The offset is taken before this text is appended, counted from the start of the string
        // area. Lengths and offsets are in bytes, two for each character.
        Append16(table, static_cast<uint32_t>(strings.size()));
        for (char c : text)
            Append16(strings, static_cast<unsigned char>(c));
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

} // namespace

bool RenameFontFamily(std::vector<uint8_t>& font, const std::string& family, std::string& error)
{
    if (family.empty() || family.size() > 63) {
        error = "a family name of 1 to 63 characters";
        return false;
    }
    for (char c : family) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            error = "the family name must be printable ASCII";
            return false;
        }
    }
    if (font.size() < 12) {
        error = "not a font file";
        return false;
    }
    const uint32_t version = Be32(font, 0);
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ && version != 0x74727565u /* true */) {
        error = "not a TrueType or OpenType font";
        return false;
    }
    const uint16_t tables = Be16(font, 4);
    // A 12-byte header comes before 16-byte entries of tag, checksum, offset and length. With 10
    // tables the file must hold at least 172 bytes.
    if (font.size() < 12 + size_t(tables) * 16) {
        error = "the table directory is cut off";
        return false;
    }
    // Zero can mean "not found", since the first directory entry lies at 12.
    size_t nameEntry = 0, headEntry = 0;
    for (uint16_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + size_t(i) * 16;
        const uint32_t offset = Be32(font, entry + 8);
        const uint32_t length = Be32(font, entry + 12);
        if (size_t(offset) + length > font.size()) {
            error = "a table lies beyond the end of the file";
            return false;
        }
        if (std::equal(font.begin() + entry, font.begin() + entry + 4, "name"))
            nameEntry = entry;
        if (std::equal(font.begin() + entry, font.begin() + entry + 4, "head"))
            headEntry = entry;
    }
    // The head table must reach 12 bytes because its adjustment field, at offset 8, is overwritten
    // below.
    if (!nameEntry || !headEntry || Be32(font, headEntry + 12) < 12) {
        error = "the font has no name or head table";
        return false;
    }

    const std::vector<uint8_t> name = NameTable(family);
    // Tables start on four-byte boundaries, so the old end is padded before the new offset is
    // taken. The second padding is left out of the length recorded in the directory.
    PadTo4(font);
    const size_t nameOffset = font.size();
    font.insert(font.end(), name.begin(), name.end());
    PadTo4(font);
    Put32(font, nameEntry + 4, Checksum(font, nameOffset, name.size()));
    Put32(font, nameEntry + 8, static_cast<uint32_t>(nameOffset));
    Put32(font, nameEntry + 12, static_cast<uint32_t>(name.size()));

    // The head table's checksum is taken with its adjustment at zero; the adjustment makes
    // the whole file sum to the magic number.
    const size_t head = Be32(font, headEntry + 8);
    Put32(font, head + 8, 0);
    Put32(font, headEntry + 4, Checksum(font, head, Be32(font, headEntry + 12)));
    // This comes last: the sum covers the directory entries just written, and changing any byte
    // afterwards would make the adjustment stale. The subtraction wraps modulo 2^32.
    Put32(font, head + 8, 0xB1B0AFBAu - Checksum(font, 0, font.size()));
    return true;
}

} // namespace datagen
