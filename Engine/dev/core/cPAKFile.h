#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads files packed into a name-indexed archive. The game itself never opens one (every
// data file is loose); the reader is kept so that packed data can be brought back.
//
// Archive layout, all numbers little-endian:
//   header, 12 bytes:  "VPAK" | uint32 entry count | uint8 key | uint8 direction | 2 zero bytes
//   index, 72 bytes per entry, in archive order:
//                      char name[64] (8-bit, zero-terminated) | int32 size | int32 offset
//   entry data:        size bytes at offset (from the start of the file), each scrambled
//                      with the key: direction 0 stores data + key, direction 1 data - key
//                      (modulo 256).
class cPAKFile {
public:
    static constexpr int kNameBytes = 64;
    static constexpr int kHeaderBytes = 12;
    static constexpr int kEntryBytes = kNameBytes + 8;

    // Reads the header and index; false (reported) when the file is missing or malformed.
    bool Open(const wchar_t* path);
    void Close();
    bool IsOpen() const { return !m_path.empty(); }

    // The archive holds the name, ignoring case ('\' and '/' count as one).
    bool Contains(const wchar_t* name) const;
    // Reads and unscrambles the entry into the data buffer; its size, 0 on failure.
    int Read(const wchar_t* name);
    const unsigned char* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    int GetSize() const { return static_cast<int>(m_data.size()); }
    void FreeData();
    int GetEntryCount() const { return static_cast<int>(m_index.size()); }

private:
    struct Entry {
        std::string name;
        int32_t size = 0;
        int32_t offset = 0;
    };
    const Entry* Find(const std::string& name) const;

    std::string m_path; // resolved archive path, empty when none is open
    std::vector<Entry> m_index;
    uint8_t m_key = 0;
    uint8_t m_direction = 0;
    std::vector<unsigned char> m_data;
};
