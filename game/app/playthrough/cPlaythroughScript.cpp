/*
 * Turns play-through script text into one flat list of steps, keeping the first problem as an
 * error text. Reading a file or a string first clears the earlier steps, files and error, then
 * walks the text line by line. An include line recurses into another file at the place where it
 * stands, so the steps of nested files land in the order they are to be played. The other lines
 * are split into words, names are swapped for numbers, and the command's arguments are checked
 * before a step is stored. A failure stops the parse at once, and each enclosing file puts its own
 * name and line number before the message.
 */
#include "game/app/playthrough/cPlaythroughScript.h"

#include "game/app/playthrough/playthroughCodeNames.h"

#include "Engine/dev/core/eventIds.h"
#include "platform/os/WindowMessage.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// The whole word must be the number: "12a" stops at the a, so ptr misses the end and the word is
// refused. A leading plus sign, an empty word and a value beyond the range of int fail as well.
bool ToInt(const std::string& word, int& value)
{
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Follows the same whole-word rule as ToInt and also refuses negative values. A NaN fails too,
// because its comparison with zero is false.
bool ToSeconds(const std::string& word, double& value)
{
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0.0;
}

// A key name, or one letter or digit, to its virtual-key code and the character it types.
bool ToKey(const std::string& word, int& key, int& character)
{
    // The lookup is case-sensitive. A character of 0 marks a key that types nothing, such as an
    // arrow, while Escape, Return, Space, Back and Tab carry their control or space character.
    static const std::map<std::string, std::pair<int, int>> kNamed{
        {"Escape", {plat::vk::Escape, 27}}, {"Return", {plat::vk::Return, 13}}, {"Enter", {plat::vk::Return, 13}},
        {"Space", {plat::vk::Space, ' '}}, {"Back", {plat::vk::Back, 8}},     {"Tab", {plat::vk::Tab, 9}},
        {"Left", {plat::vk::Left, 0}},     {"Right", {plat::vk::Right, 0}},   {"Up", {plat::vk::Up, 0}},
        {"Down", {plat::vk::Down, 0}},     {"Delete", {plat::vk::Delete, 0}}, {"Home", {plat::vk::Home, 0}},
        {"End", {plat::vk::End, 0}},
    };
    if (auto it = kNamed.find(word); it != kNamed.end()) {
        key = it->second.first;
        character = it->second.second;
        return true;
    }
    // The length test leaves a lone "F" to the letter branch below. F5 gives F1 + 5 - 1, four
    // codes after F1; F0 and F25 match nothing further down and are refused.
    if (word.size() >= 2 && word[0] == 'F') {
        int n = 0;
        if (ToInt(word.substr(1), n) && n >= 1 && n <= 24) {
            key = plat::vk::F1 + n - 1;
            character = 0;
            return true;
        }
    }
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        // Letters use the upper-case character as key code and type the lower-case one, so "a" and
        // "A" mean the same press. Digits pass through both calls unchanged.
        key = std::toupper(static_cast<unsigned char>(word[0]));
        character = std::tolower(static_cast<unsigned char>(word[0]));
        return true;
    }
    return false;
}

} // namespace

bool cPlaythroughScript::Load(const std::string& path)
{
    m_steps.clear();
    m_files.clear();
    m_error.clear();
    return LoadFile(path, 0);
}

// Text without a path: errors then carry only the line number, and include lines are refused
// because there is no folder to resolve them against.
bool cPlaythroughScript::Parse(const std::string& text)
{
    m_steps.clear();
    m_files.clear();
    m_error.clear();
    return ParseText(text, "", 0);
}

// A file is listed in m_files once it opens, before its lines are parsed, so the list follows the
// order of reading and holds a file twice when it is included twice. One that cannot be opened is
// not listed.
bool cPlaythroughScript::LoadFile(const std::string& path, int depth)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = "cannot read " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_files.push_back(path);
    return ParseText(text, path, depth);
}

bool cPlaythroughScript::ParseText(const std::string& text, const std::string& path, int depth)
{
    // Included files name themselves in errors and in the log; the main script keeps bare line
    // numbers in the log, and names itself in errors when it was read from a file.
    const std::string file = path.empty() ? "" : std::filesystem::path(path).filename().string() + " ";
    // Put before the source text of steps from included files only: a step from bag.txt reads
    // "bag.txt click 5 2", while the same line in the main script stays "click 5 2".
    const std::string where = depth > 0 ? file : "";
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number matches what a text
        // editor shows.
        ++number;
        // A # starts a comment wherever it stands, even inside the text of a type command, so that
        // command cannot enter one.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        // Files are read in binary, so lines with Windows endings still carry a carriage return
        // here; this loop removes it along with trailing blanks. Without it the return would end
        // up in the text of a type command.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        line.erase(0, start);
        // The word must end after its seven letters. Something like "includes" goes on to
        // ParseLine and is reported as an unknown command.
        if (line.rfind("include", 0) == 0 && (line.size() == 7 || std::isspace(static_cast<unsigned char>(line[7])))) {
            if (!Include(line.substr(7), path, depth)) {
                m_error = file + "line " + std::to_string(number) + ": " + m_error;
                return false;
            }
            continue;
        }
        // Lines such as name and seed add no step, so the loop below starts from the old end of
        // the list and marks only what this line added.
        const size_t first = m_steps.size();
        if (!ParseLine(line, number)) {
            m_error = file + "line " + std::to_string(number) + ": " + m_error;
            return false;
        }
        for (size_t i = first; i < m_steps.size(); ++i) {
            m_steps[i].source.insert(0, where);
            m_steps[i].file = path;
            m_steps[i].section = m_section;
        }
    }
    return true;
}

// The file name is a single word, so a path with a space in it is refused as having an extra
// argument.
bool cPlaythroughScript::Include(const std::string& rest, const std::string& path, int depth)
{
    constexpr int kMaxDepth = 8;
    std::istringstream words(rest);
    std::string name, extra;
    words >> name;
    if (name.empty() || (words >> extra)) {
        m_error = "usage: include FILE";
        return false;
    }
    if (path.empty()) {
        m_error = "include works only in a script read from a file";
        return false;
    }
    // The main script has depth 0 and the deepest file allowed has depth 8. The limit also ends
    // the recursion when a file includes itself, directly or through others.
    if (depth >= kMaxDepth) {
        m_error = "includes nest deeper than " + std::to_string(kMaxDepth) + " files";
        return false;
    }
    // Relative to the including script, so the script folder can move as a whole.
    const std::filesystem::path included = std::filesystem::path(path).parent_path() / name;
    // Only the main script's own includes set the section. Files nested further keep it, so their
    // steps belong to the outermost included file.
    if (depth > 0)
        return LoadFile(included.string(), depth + 1);
    m_section = included.string();
    // LoadFile gets m_section by reference and uses it as the path throughout the parse. That
    // works because deeper includes return above without writing to it; changing it during the
    // load would change the path under the caller.
    const bool loaded = LoadFile(m_section, depth + 1);
    // Cleared whether or not the load succeeded, so that later steps of the main script have an
    // empty section.
    m_section.clear();
    return loaded;
}

// Travel steps count, and so do posts of the four events listed below; a post of another event
// does not.
bool cPlaythroughScript::IsStandIn(const sPlaythroughStep& step)
{
    if (step.kind == sPlaythroughStep::Kind::Travel)
        return true;
    if (step.kind != sPlaythroughStep::Kind::Post)
        return false;
    return step.a == EVT_GIVE_ITEM || step.a == EVT_BACK || step.a == EVT_ZOOM_CLOSE || step.a == EVT_PUZZLE_SKIPPED;
}

// The pointers lead into m_steps, so they hold only until the next Load or Parse, or until this
// object is gone.
std::vector<const sPlaythroughStep*> cPlaythroughScript::StandIns() const
{
    std::vector<const sPlaythroughStep*> found;
    for (const sPlaythroughStep& step : m_steps)
        if (IsStandIn(step))
            found.push_back(&step);
    return found;
}

// The first character may not be a digit, which is how ParseLine tells names from numbers: "12",
// "-3" and "0.5" are left alone.
bool cPlaythroughScript::IsName(const std::string& word)
{
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
        return false;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// The value must be written as a number; another name is not accepted in its place.
bool cPlaythroughScript::DefineName(const std::vector<std::string>& args)
{
    int value = 0;
    if (args.size() != 2 || !IsName(args[0]) || !ToInt(args[1], value)) {
        m_error = "usage: name NAME NUMBER (a name is letters, digits and _, starting with a letter or _)";
        return false;
    }
    // The code's own names are never defined again, so no script keeps a value the code has left.
    if (const auto code = PlaythroughCodeNames().find(args[0]); code != PlaythroughCodeNames().end()) {
        m_error = "name " + args[0] + " is the code's own (" + std::to_string(code->second)
                  + "): remove the line, the name needs none";
        return false;
    }
    // emplace leaves an existing entry as it is. Repeating a definition with the same value
    // passes, so a file of names can be included more than once; a different value is an error.
    const auto [it, added] = m_names.emplace(args[0], value);
    if (!added && it->second != value) {
        m_error = "name " + args[0] + " is already " + std::to_string(it->second);
        return false;
    }
    return true;
}

// Stores at most one step per call, and only after its arguments have passed. name and seed change
// the parser's own state instead and return early.
bool cPlaythroughScript::ParseLine(const std::string& line, int number)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::vector<std::string> args;
    for (std::string word; words >> word;)
        args.push_back(word);
    if (command == "name")
        return DefineName(args);
    // Named groups, events and items stand for their numbers where a command takes numbers.
    static const std::set<std::string> kTakesNumbers{
        "wait-event",    "wait-shown",     "expect-event",     "expect-no-event", "click",
        "click-at",      "drag-at",        "click-item",       "hover",           "hover-at",
        "expect-shown",  "expect-hidden",  "expect-visible",   "expect-invisible", "expect-enabled",
        "expect-disabled", "post",         "travel",           "press-on",        "wait-enabled"};
    // Names are replaced in the words before any command reads them, so the branches below see
    // only numbers. Commands whose arguments are words, such as press or checkpoint, must stay out
    // of the set, or those words would be looked up as names.
    if (kTakesNumbers.count(command)) {
        for (std::string& arg : args) {
            // "then-move-to" passes through untouched because its hyphens keep it from being a
            // name.
            if (!IsName(arg))
                continue;
            if (const auto code = PlaythroughCodeNames().find(arg); code != PlaythroughCodeNames().end()) {
                arg = std::to_string(code->second);
                continue;
            }
            const auto it = m_names.find(arg);
            if (it == m_names.end()) {
                m_error = "unknown name \"" + arg + "\" (define it with: name " + arg + " NUMBER)";
                return false;
            }
            arg = std::to_string(it->second);
        }
    }

    using Kind = sPlaythroughStep::Kind;
    sPlaythroughStep step;
    step.line = number;
    step.source = line;
    auto fail = [this](const std::string& message) {
        m_error = message;
        return false;
    };
    static const std::set<std::string> kReleases{"click", "click-at", "drag-at", "release-at"};
    // The optional tail is read from the end and cut off, so the argument counts below need not
    // allow for it. "click 5 2 then-move-to 300 200" leaves "5 2" and sets moveX to 300 and moveY
    // to 200. With a coordinate missing the tail is not recognised, and the command fails on its
    // argument count.
    if (kReleases.count(command) && args.size() >= 3 && args[args.size() - 3] == "then-move-to") {
        if (!ToInt(args[args.size() - 2], step.moveX) || !ToInt(args[args.size() - 1], step.moveY))
            return fail("usage: " + command + " ... then-move-to X Y");
        step.moveAfterRelease = true;
        args.resize(args.size() - 3);
    }
    // Has to come first in each condition: the short circuit keeps args from being indexed when
    // too few words were given. Where the caller then calls fail, that message replaces the one
    // set here.
    auto wantArgs = [&](size_t min, size_t max, const char* usage) {
        if (args.size() < min || args.size() > max) {
            m_error = "usage: " + std::string(usage);
            return false;
        }
        return true;
    };
    auto twoInts = [&](const char* usage) {
        return wantArgs(2, 2, usage) && (ToInt(args[0], step.a) && ToInt(args[1], step.b) ? true : fail(usage));
    };
    // The limit falls back to kDefaultWaitLimit when it is left out; a limit that is given but
    // malformed is an error, not a fallback.
    auto idAndLimit = [&](const char* usage) {
        if (!wantArgs(1, 2, usage) || !ToInt(args[0], step.a))
            return fail(std::string("usage: ") + usage);
        step.seconds = kDefaultWaitLimit;
        if (args.size() == 2 && !ToSeconds(args[1], step.seconds))
            return fail(std::string("usage: ") + usage);
        return true;
    };

    if (command == "seed") {
        // Only stored steps count, so name lines may stand before the seed, but an include that
        // brought in steps may not.
        if (!m_steps.empty())
            return fail("seed must come before every other command");
        int seed = 0;
        if (!wantArgs(1, 1, "seed NUMBER") || !ToInt(args[0], seed) || seed < 0)
            return fail("usage: seed NUMBER");
        m_seed = static_cast<unsigned>(seed);
        return true;
    }
    if (command == "frame-step") {
        step.kind = Kind::FrameStep;
        // ToSeconds lets zero through, so the lower bound is checked again here; a step of zero
        // would not move the clock forward.
        if (!wantArgs(1, 1, "frame-step SECONDS") || !ToSeconds(args[0], step.seconds) || step.seconds <= 0.0
            || step.seconds > 1.0)
            return fail("usage: frame-step SECONDS (above 0, at most 1)");
    } else if (command == "wait") {
        step.kind = Kind::Wait;
        if (!wantArgs(1, 1, "wait SECONDS") || !ToSeconds(args[0], step.seconds))
            return fail("usage: wait SECONDS");
    } else if (command == "wait-event") {
        step.kind = Kind::WaitEvent;
        if (!idAndLimit("wait-event EVENT [SECONDS]"))
            return false;
    } else if (command == "wait-shown") {
        step.kind = Kind::WaitShown;
        if (!idAndLimit("wait-shown GROUP [SECONDS]"))
            return false;
    } else if (command == "wait-enabled") {
        step.kind = Kind::WaitEnabled;
        const char* usage = "usage: wait-enabled GROUP COMPONENT [SECONDS]";
        step.seconds = kDefaultWaitLimit;
        if (!wantArgs(2, 3, usage) || !ToInt(args[0], step.a) || !ToInt(args[1], step.b)
            || (args.size() == 3 && !ToSeconds(args[2], step.seconds)))
            return fail(usage);
    } else if (command == "expect-event") {
        step.kind = Kind::ExpectEvent;
        if (!wantArgs(1, 1, "expect-event EVENT") || !ToInt(args[0], step.a))
            return fail("usage: expect-event EVENT");
    } else if (command == "expect-no-event") {
        step.kind = Kind::ExpectNoEvent;
        if (!wantArgs(1, 1, "expect-no-event EVENT") || !ToInt(args[0], step.a))
            return fail("usage: expect-no-event EVENT");
    } else if (command == "click" || command == "hover") {
        step.kind = command == "click" ? Kind::Click : Kind::Hover;
        if (!twoInts("click GROUP COMPONENT [then-move-to X Y], hover GROUP COMPONENT"))
            return false;
    } else if (command == "click-at" || command == "hover-at") {
        step.kind = command == "click-at" ? Kind::ClickAt : Kind::HoverAt;
        if (!twoInts("click-at X Y [then-move-to X Y], hover-at X Y"))
            return false;
    } else if (command == "drag-at") {
        step.kind = Kind::DragAt;
        const char* usage = "drag-at X Y X2 Y2 [then-move-to X Y]";
        if (!wantArgs(4, 4, usage) || !ToInt(args[0], step.a) || !ToInt(args[1], step.b) || !ToInt(args[2], step.c)
            || !ToInt(args[3], step.d))
            return fail(std::string("usage: ") + usage);
    } else if (command == "press-on") {
        step.kind = Kind::PressOn;
        if (!twoInts("press-on GROUP COMPONENT"))
            return false;
    } else if (command == "press-at" || command == "move-to" || command == "release-at") {
        // The three pointer commands differ only in their kind. The tail that moves the pointer on
        // was already taken off above, and only for release-at.
        step.kind = command == "press-at" ? Kind::PressAt : command == "move-to" ? Kind::MoveTo : Kind::ReleaseAt;
        if (!twoInts("press-at|move-to X Y, release-at X Y [then-move-to X Y]"))
            return false;
    } else if (command == "click-item") {
        step.kind = Kind::ClickItem;
        if (!wantArgs(1, 1, "click-item ITEM") || !ToInt(args[0], step.a))
            return fail("usage: click-item ITEM");
    } else if (command == "press") {
        step.kind = Kind::Press;
        if (!wantArgs(1, 1, "press KEY") || !ToKey(args[0], step.a, step.b))
            return fail("usage: press KEY (Escape, Return, Space, Back, Tab, arrows, Delete, Home, End, F1-F24, "
                        "a letter or a digit)");
    } else if (command == "type") {
        step.kind = Kind::Type;
        // Taken from the raw line rather than from args, so that runs of spaces inside the text
        // survive. Exactly one separator is skipped: with two spaces after the command, the text
        // begins with a space.
        step.text = line.size() > command.size() ? line.substr(command.size() + 1) : "";
        if (step.text.empty())
            return fail("usage: type TEXT");
    } else if (command == "expect-shown" || command == "expect-hidden") {
        step.kind = command == "expect-shown" ? Kind::ExpectShown : Kind::ExpectHidden;
        if (!wantArgs(1, 1, "expect-shown|expect-hidden GROUP") || !ToInt(args[0], step.a))
            return fail("usage: expect-shown|expect-hidden GROUP");
    } else if (command == "expect-visible" || command == "expect-invisible" || command == "expect-enabled"
               || command == "expect-disabled") {
        step.kind = command == "expect-visible"     ? Kind::ExpectVisible
                    : command == "expect-invisible" ? Kind::ExpectInvisible
                    : command == "expect-enabled"   ? Kind::ExpectEnabled
                                                    : Kind::ExpectDisabled;
        if (!twoInts("expect-visible|expect-invisible|expect-enabled|expect-disabled GROUP COMPONENT"))
            return false;
    } else if (command == "expect-sound-factor") {
        step.kind = Kind::ExpectSoundFactor;
        static const std::map<std::string, int> kKinds{{"music", 0}, {"ambient", 1}, {"effects", 2}, {"voice", 3}};
        // With a wrong argument count the kind becomes the end iterator, so the test below fails
        // before it reads args[1].
        const auto kind = args.size() == 2 ? kKinds.find(args[0]) : kKinds.end();
        // The factor travels in the seconds field and the kind of sound in a, so whoever handles
        // this step must not read seconds as a time.
        if (kind == kKinds.end() || !ToSeconds(args[1], step.seconds))
            return fail("usage: expect-sound-factor music|ambient|effects|voice FACTOR");
        step.a = kind->second;
    } else if (command == "checkpoint") {
        step.kind = Kind::Checkpoint;
        if (!wantArgs(1, 1, "checkpoint NAME"))
            return false;
        step.text = args[0];
        // Dots, slashes and spaces are refused, so the name cannot lead out of the folder for the
        // pictures. The cast is needed because isalnum is undefined for negative char values.
        for (char c : step.text)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
                return fail("a checkpoint name is letters, digits, '-' and '_'");
    } else if (command == "post") {
        step.kind = Kind::Post;
        if (!wantArgs(1, 2, "post EVENT [PARAM]") || !ToInt(args[0], step.a))
            return fail("usage: post EVENT [PARAM]");
        // A missing parameter is stored as -1, the same as one written out as -1.
        step.b = -1;
        if (args.size() == 2 && !ToInt(args[1], step.b))
            return fail("usage: post EVENT [PARAM]");
    } else if (command == "travel") {
        step.kind = Kind::Travel;
        if (!wantArgs(1, 1, "travel SCENE") || !ToInt(args[0], step.a) || step.a < 1)
            return fail("usage: travel SCENE");
    } else if (command == "recipe-part") {
        step.kind = Kind::RecipePart;
        if (!wantArgs(1, 1, "recipe-part PATH"))
            return false;
        step.text = args[0];
        // The range runs from '!' to '~', which leaves out control characters and bytes above
        // ASCII. The casts keep such bytes from comparing as negative where char is signed.
        for (char c : step.text)
            if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
                return fail("a recipe part is a printable ASCII path");
    } else if (command == "focus") {
        step.kind = Kind::Focus;
        if (!wantArgs(1, 1, "focus lost|back") || (args[0] != "lost" && args[0] != "back"))
            return fail("usage: focus lost|back");
        step.a = args[0] == "back" ? 1 : 0;
    } else if (command == "expect-every-scene-record") {
        // Scenes whose record the game empties on purpose are named after "except".
        step.kind = Kind::ExpectEveryRecord;
        const char* usage = "usage: expect-every-scene-record [except SCENE...]";
        // The bare command is valid and excepts nothing, but "except" needs at least one scene
        // after it.
        if (!args.empty() && (args[0] != "except" || args.size() < 2))
            return fail(usage);
        for (size_t i = 1; i < args.size(); ++i) {
            int scene = 0;
            if (!ToInt(args[i], scene) || scene < 1 || scene > 98)
                return fail(usage);
            // The exceptions are kept as one text with single spaces: "except 12 40" becomes "12
            // 40".
            step.text += (step.text.empty() ? "" : " ") + args[i];
        }
    } else if (command == "quit") {
        step.kind = Kind::Quit;
        if (!wantArgs(0, 0, "quit"))
            return false;
    } else {
        return fail("unknown command \"" + command + "\"");
    }
    // Reached only when the checks of the command have passed, so a bad line leaves no half-filled
    // step behind.
    m_steps.push_back(std::move(step));
    return true;
}
