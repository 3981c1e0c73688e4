/*
 * Decides whether an offered line or block is written in full or only counted. Offer walks a fixed
 * table of slots, ends the runs whose window has passed, then either continues the matching run or
 * gives a slot to a new one. Counts leave through WriteCount, which resets them, so no copy is
 * reported twice.
 */
#include "Engine/dev/core/cLogRepeats.h"

#include <algorithm>
#include <charconv>

namespace {

// A line is known by its length, its hash and this much of its text: a script's error may be
// as long as the script, and each tracked line keeps its copy for good.
constexpr size_t kKeptBytes = 1024;

// Covers the whole text, so two long lines that agree in their kept first 1024 bytes but differ
// later are still told apart by their hash.
uint64_t Hash(std::string_view text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash ^ text.size();
}

void AppendNumber(std::string& out, int value)
{
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace

cLogRepeats::cLogRepeats()
    : cLogRepeats(sRule{})
{
}

cLogRepeats::cLogRepeats(const sRule& rule)
    : m_rule(rule)
{
    // At least one slot must exist: Offer falls back on the oldest slot when none is unused.
    m_rule.keptInFull = std::max(m_rule.keptInFull, 1);
    m_lines.resize(static_cast<size_t>(std::max(m_rule.tracked, 1)));
}

bool cLogRepeats::Offer(std::string_view line, int64_t now, iSink& sink)
{
    return Offer(sBlock{line, line.size(), 1}, now, sink);
}

bool cLogRepeats::Offer(const sBlock& block, int64_t now, iSink& sink)
{
    const uint64_t hash = Hash(block.text);
    const std::string_view kept = block.text.substr(0, kKeptBytes);
    sLine* match = nullptr;
    sLine* unused = nullptr;
    sLine* oldest = nullptr;
    for (sLine& entry : m_lines) {
        if (entry.used) {
            const int64_t since = now - entry.lastSeen;
            if (since < 0 || since >= m_rule.windowMicroseconds)
                End(entry, sink);
        }
        // Tested again because End may just have freed this slot, which can then serve the new
        // line.
        if (!entry.used) {
            if (!unused)
                unused = &entry;
        } else if (!match && entry.hash == hash && entry.lines == block.lines && entry.text == kept) {
            match = &entry;
        } else if (!oldest || entry.lastSeen < oldest->lastSeen) {
            oldest = &entry;
        }
    }

    if (match) {
        match->lastSeen = now;
        if (match->written < m_rule.keptInFull) {
            ++match->written;
            return true;
        }
        // With keptInFull 10, copies 1 to 10 return true; the 11th makes counted 1 and starts the
        // count's own window.
        if (match->counted++ == 0)
            match->countedSince = now;
        else if (now - match->countedSince >= m_rule.windowMicroseconds)
            WriteCount(*match, sink);
        return false;
    }

    sLine& slot = unused ? *unused : *oldest;
    // Puts out the count of the run being pushed out before its text is overwritten; an unused
    // slot writes nothing.
    End(slot, sink);
    slot.text.assign(kept);
    slot.hash = hash;
    // The kept text may be cut inside the first line, so its length is limited to what is there.
    slot.firstLineBytes = std::min(block.firstLineBytes, kept.size());
    slot.lines = block.lines;
    slot.lastSeen = now;
    slot.written = 1;
    slot.counted = 0;
    slot.used = true;
    return true;
}

void cLogRepeats::WritePending(iSink& sink)
{
    for (sLine& entry : m_lines)
        if (entry.used && entry.counted > 0)
            WriteCount(entry, sink);
}

void cLogRepeats::Flush(iSink& sink)
{
    for (sLine& entry : m_lines)
        End(entry, sink);
}

void cLogRepeats::End(sLine& entry, iSink& sink)
{
    if (entry.used && entry.counted > 0)
        WriteCount(entry, sink);
    entry.used = false;
}

void cLogRepeats::WriteCount(sLine& entry, iSink& sink)
{
    // A three-line block counted five times gives its first line, then " (and the 2 lines after
    // it) ... repeated 5 times".
    m_summary.assign(entry.text, 0, entry.firstLineBytes);
    if (entry.lines == 2) {
        m_summary += " (and the line after it)";
    } else if (entry.lines > 2) {
        m_summary += " (and the ";
        AppendNumber(m_summary, entry.lines - 1);
        m_summary += " lines after it)";
    }
    m_summary += " ... repeated ";
    AppendNumber(m_summary, entry.counted);
    m_summary += entry.counted == 1 ? " time" : " times";
    entry.counted = 0;
    sink.WriteLine(m_summary);
}
