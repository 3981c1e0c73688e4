/*
 * Runs a Lua pattern by recursive backtracking straight over the pattern text. MatchAt resets the
 * captures and depth, then Match walks the pattern item by item; captures and repetitions call
 * Match again for what follows them, so null makes the caller try its next choice and anything
 * else is the end of the whole match. PushCaptures then reads the captures left behind. Work is
 * tallied through Step, and a final Settle hands over the remainder.
 */
#include "game/framework/lua/cLuaPatternMatch.h"
#include "game/framework/lua/cLuaInstructionBudget.h"

#include <lua5.2/lua.hpp>

#include <cctype>
#include <cstring>

namespace {

constexpr char kEscape = '%';
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
// Nested items (captures, repetitions) before "pattern too complex", as Lua's own limit.
constexpr int kMaxDepth = 200;
// Steps counted between two looks at the budget.
constexpr int64_t kBatch = 4096;

// The cctype functions need values in the unsigned char range, and set ranges compare the same
// way: byte 0xE9 must count as 233.
unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// An upper-case class letter inverts the lower-case one: %D accepts 'x' because isdigit fails.
// Anything that is no class letter returns before the inversion and stands for itself, so %.
// matches only a dot.
bool MatchClass(int c, int cl)
{
    bool res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'g': res = std::isgraph(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    default: return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

} // namespace

// Both strings are kept by pointer, so they must outlive the object's use. With no budget
// attached, Settle keeps a count of its own.
cLuaPatternMatch::cLuaPatternMatch(lua_State* L, const char* subject, size_t subjectLength, const char* pattern,
                                   size_t patternLength)
    : m_L(L)
    , m_budget(cLuaInstructionBudget::Of(L))
    , m_subject(subject)
    , m_subjectEnd(subject + subjectLength)
    , m_patternEnd(pattern + patternLength)
{
}

// A '^' at p is matched as an ordinary character, so a caller that wants an anchor must skip it.
// Even an empty match costs one step.
const char* cLuaPatternMatch::MatchAt(const char* s, const char* p)
{
    Step();
    m_level = 0;
    m_depth = kMaxDepth;
    return Match(s, p);
}

// memchr finds the first byte and memcmp checks the rest. For "abd" in "abcabd" last is offset 3:
// offset 0 fails on 'c', the next hit is 3, and it matches.
const char* cLuaPatternMatch::FindPlain(const char* s, const char* p, size_t length)
{
    if (length == 0)
        return s;
    if (length > static_cast<size_t>(m_subjectEnd - s))
        return nullptr;
    // The last place the text can start.
    const char* last = m_subjectEnd - length;
    while (s <= last) {
        const auto* first = static_cast<const char*>(std::memchr(s, *p, static_cast<size_t>(last - s) + 1));
        if (!first) {
            Step(last - s + 1);
            return nullptr;
        }
        Step(first - s + static_cast<int64_t>(length));
        if (std::memcmp(first + 1, p + 1, length - 1) == 0)
            return first;
        s = first + 1;
    }
    return nullptr;
}

void cLuaPatternMatch::Step(int64_t steps)
{
    m_steps += steps;
    if (m_steps >= kBatch)
        Settle();
}

void cLuaPatternMatch::Settle()
{
    // Cleared before spending, since Spend may leave by a Lua error.
    const int64_t steps = m_steps;
    m_steps = 0;
    if (m_budget) {
        m_budget->Spend(m_L, steps, "matching a pattern");
        return;
    }
    m_unbudgeted += steps;
    if (m_unbudgeted > cLuaInstructionBudget::kInstructions)
        luaL_error(m_L, "pattern too complex");
}

// Returns the place where a repetition mark would stand: for "%d+" the '+', for "[a-z]*" the '*'.
// An escaped ']' does not close a set.
const char* cLuaPatternMatch::ClassEnd(const char* p)
{
    if (*p++ == kEscape) {
        if (p == m_patternEnd)
            luaL_error(m_L, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (*(p - 1) == '[') {
        const char* set = p;
        if (*p == '^')
            p++;
        // The first character is in the set even when it is ']'.
        do {
            if (p == m_patternEnd)
                luaL_error(m_L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && p < m_patternEnd)
                p++;
        } while (*p != ']');
        // A set is read again for every item it ends; a long one costs its length.
        Step(p - set);
        return p + 1;
    }
    return p;
}

bool cLuaPatternMatch::SingleMatch(const char* s, const char* p, const char* ep)
{
    if (s >= m_subjectEnd)
        return false;
    Step();
    const int c = Byte(*s);
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchSet(c, p, ep - 1);
    default: return Byte(*p) == c;
    }
}

// A hit leaves the loop with p before ec; running out gives the opposite answer. For 'b' in
// "[a-c]" p jumps to 'c', the range holds and the result is true; "[^a-c]" takes the same path to
// false.
bool cLuaPatternMatch::MatchSet(int c, const char* p, const char* ec)
{
    // Counted by what the scan reads: a set of many bytes tried at many places is long work.
    const char* const start = p;
    bool matches = true;
    if (*(p + 1) == '^') {
        matches = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            p++;
            if (MatchClass(c, Byte(*p)))
                break;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A '-' just before the closing ']' makes no range: in "[a-]" both bytes stand for
            // themselves.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                break;
        } else if (Byte(*p) == c) {
            break;
        }
    }
    Step(p - start);
    return p < ec ? matches : !matches;
}

// m_depth is lowered on entry and raised on every return, so it measures nesting, not calls made:
// the 201st nested Match fails. A new return path must restore it too; a Lua error need not, as
// MatchAt sets it anew.
const char* cLuaPatternMatch::Match(const char* s, const char* p)
{
    if (m_depth-- == 0)
        luaL_error(m_L, "pattern too complex");
    // Items that need no backtracking go round this loop; the others recurse.
    while (p != m_patternEnd) {
        switch (*p) {
        case '(':
            s = *(p + 1) == ')' ? StartCapture(s, p + 2, kPosition) : StartCapture(s, p + 1, kUnfinished);
            m_depth++;
            return s;
        case ')':
            s = EndCapture(s, p + 1);
            m_depth++;
            return s;
        case '$':
            if (p + 1 == m_patternEnd) {
                m_depth++;
                return s == m_subjectEnd ? s : nullptr;
            }
            break;
        case kEscape:
            switch (*(p + 1)) {
            case 'b':
                s = MatchBalance(s, p + 2);
                if (s) {
                    p += 4;
                    continue;
                }
                m_depth++;
                return nullptr;
            case 'f': {
                p += 2;
                if (*p != '[')
                    luaL_error(m_L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(p);
                // Both edges of the subject count as a zero byte. On "ab", "%f[%a]" holds at
                // offset 0, since 0 is no letter and 'a' is one.
                const int previous = s == m_subject ? 0 : Byte(*(s - 1));
                if (!MatchSet(previous, p, ep - 1) && MatchSet(Byte(*s), p, ep - 1)) {
                    p = ep;
                    continue;
                }
                m_depth++;
                return nullptr;
            }
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                s = MatchBackReference(s, Byte(*(p + 1)));
                if (s) {
                    p += 2;
                    continue;
                }
                m_depth++;
                return nullptr;
            default: break;
            }
            break;
        default: break;
        }
        // A single character class, perhaps repeated.
        const char* ep = ClassEnd(p);
        if (!SingleMatch(s, p, ep)) {
            // These marks allow zero repeats, so the item is passed over without recursing; a '+'
            // or an unrepeated item fails.
            if (*ep == '*' || *ep == '?' || *ep == '-') {
                p = ep + 1;
                continue;
            }
            s = nullptr;
        } else {
            switch (*ep) {
            case '?': {
                const char* res = Match(s + 1, ep + 1);
                if (!res) {
                    p = ep + 1;
                    continue;
                }
                s = res;
                break;
            }
            case '+': s = MaxExpand(s + 1, p, ep); break;
            case '*': s = MaxExpand(s, p, ep); break;
            case '-': s = MinExpand(s, p, ep); break;
            default:
                s++;
                p = ep;
                continue;
            }
        }
        m_depth++;
        return s;
    }
    m_depth++;
    return s;
}

// For "a*ab" on "aaab" i reaches 3; the rest of the pattern fails at offset 3, then matches from 2
// and ends at 4. At i == 0 zero repeats are tried.
const char* cLuaPatternMatch::MaxExpand(const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (SingleMatch(s + i, p, ep))
        i++;
    // The longest run first, then shorter ones.
    for (; i >= 0; i--) {
        if (const char* res = Match(s + i, ep + 1))
            return res;
    }
    return nullptr;
}

// The shortest run wins: "a-b" on "aab" fails at offsets 0 and 1, then ends at 3. Each try returns
// before the next begins, so a long run adds no depth.
const char* cLuaPatternMatch::MinExpand(const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* res = Match(s, ep + 1))
            return res;
        if (!SingleMatch(s, p, ep))
            return nullptr;
        s++;
    }
}

const char* cLuaPatternMatch::StartCapture(const char* s, const char* p, ptrdiff_t what)
{
    if (m_level >= kMaxCaptures)
        luaL_error(m_L, "too many captures");
    m_captures[m_level].init = s;
    m_captures[m_level].length = what;
    // Raised before matching on, so later items can close or refer to this capture; lowered on
    // failure to free the slot.
    m_level++;
    const char* res = Match(s, p);
    if (!res)
        m_level--;
    return res;
}

const char* cLuaPatternMatch::EndCapture(const char* s, const char* p)
{
    const int l = CaptureToClose();
    m_captures[l].length = s - m_captures[l].init;
    const char* res = Match(s, p);
    // Backtracking may close the capture elsewhere. For "(a*)ab" on "aab" the first try closes it
    // with length 2 and fails; the second must find it open again to close it with length 1, or
    // CaptureToClose raises its error.
    if (!res)
        m_captures[l].length = kUnfinished;
    return res;
}

// Searches from the newest, so in "(a(b))" the first ')' closes the inner capture. Position
// captures are passed over.
int cLuaPatternMatch::CaptureToClose() const
{
    for (int level = m_level - 1; level >= 0; level--) {
        if (m_captures[level].length == kUnfinished)
            return level;
    }
    return luaL_error(m_L, "invalid pattern capture");
}

const char* cLuaPatternMatch::MatchBalance(const char* s, const char* p)
{
    if (p >= m_patternEnd - 1)
        luaL_error(m_L, "malformed pattern (missing arguments to '%%b')");
    if (*s != *p)
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < m_subjectEnd) {
        Step();
        // The closing byte is tested first, so with two equal delimiters the next one ends the
        // match instead of nesting.
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            depth++;
        }
    }
    return nullptr;
}

const char* cLuaPatternMatch::MatchBackReference(const char* s, int digit)
{
    // %1 gives index 0; %0 gives -1 and raises the error, as does a capture still open.
    const int l = digit - '1';
    if (l < 0 || l >= m_level || m_captures[l].length == kUnfinished)
        luaL_error(m_L, "invalid capture index %%%d", l + 1);
    // A position capture matches nothing, as in Lua.
    if (m_captures[l].length < 0)
        return nullptr;
    const auto length = static_cast<size_t>(m_captures[l].length);
    Step(static_cast<int64_t>(length));
    if (static_cast<size_t>(m_subjectEnd - s) >= length && std::memcmp(m_captures[l].init, s, length) == 0)
        return s + length;
    return nullptr;
}

void cLuaPatternMatch::PushCapture(int i, const char* s, const char* e)
{
    if (i >= m_level) {
        if (i != 0)
            luaL_error(m_L, "invalid capture index");
        lua_pushlstring(m_L, s, static_cast<size_t>(e - s));
        return;
    }
    const ptrdiff_t length = m_captures[i].length;
    if (length == kUnfinished)
        luaL_error(m_L, "unfinished capture");
    if (length == kPosition)
        lua_pushinteger(m_L, static_cast<lua_Integer>(m_captures[i].init - m_subject + 1));
    else
        lua_pushlstring(m_L, m_captures[i].init, static_cast<size_t>(length));
}

int cLuaPatternMatch::PushCaptures(const char* s, const char* e)
{
    // With a null s, a pattern without captures pushes nothing.
    const int count = m_level == 0 && s ? 1 : m_level;
    // Room is reserved up front because Lua's push functions do not grow the stack.
    luaL_checkstack(m_L, count, "too many captures");
    for (int i = 0; i < count; i++)
        PushCapture(i, s, e);
    return count;
}
