/*
 * Plays scripted dialogues that combine voice lines, sound effects and a video. They come from an
 * XML script or are made on demand for one line, and each must be bound to a window group before
 * Play() activates it. Update() runs the steps that are due, follows the voices and tests the end
 * conditions. Changes are announced as events, and OnEvent() must receive them too, because it
 * starts the voice sound and the follow-up dialogue. Dialogues and silent voices share one pool of
 * clocks, and an ended dialogue leaves a null in the active list until the next Update().
 */
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/numberText.h"
#include "Engine/dev/core/rapidXmlParse.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr const char* kSource = "cNPCDialogs";
// Counted in wide characters after conversion, not in UTF-8 bytes.
constexpr std::size_t kMaxKeyLength = 127;

// The number is a fixed mark for the log and does not follow the code when lines move.
void Report(int line)
{
    ReportErrorLineAndEvents(kSource, line);
}

void Post(int id, void* data, int param, float delay = 0.0f)
{
    cEventQueue::Instance().Post(id, data, param, delay);
}

// Compares by length and not by terminator, so it works on slices of the XML buffer. The casts are
// needed because std::tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SameWide(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// Empty fields are kept and nothing is trimmed: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty field, so the result always has an element. The views point into the given text,
// which must outlive them.
std::vector<std::string_view> Fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// A field the script left out reads as empty text, so callers need no count check before asking
// for it.
std::string_view Field(const std::vector<std::string_view>& fields, std::size_t i)
{
    return i < fields.size() ? fields[i] : std::string_view();
}

std::wstring Key(std::string_view text)
{
    std::wstring key = plat::Utf8ToWide(text);
    if (key.size() > kMaxKeyLength)
        key.resize(kMaxKeyLength);
    return key;
}

// key[(start;end)][:slot]; "/" as separator marks video frames when frames is allowed.
cNPCDialogLine ParseLine(std::string_view field, bool frames)
{
    // Example: "intro(1.5;3):2" gives the key "intro", start 1.5, end 3 and slot 2. Parts that are
    // absent keep the defaults of the record.
    cNPCDialogLine line;
    const std::size_t colon = field.rfind(':');
    // The difference includes the colon, so 2 or 3 means a slot of one or two characters, as in
    // ":2" or ":12". Any other tail stays part of the field.
    if (colon != std::string_view::npos && field.size() - colon >= 2 && field.size() - colon <= 3) {
        line.slot = LeadingFloat(field.substr(colon + 1));
        field = field.substr(0, colon);
    }
    const std::size_t open = field.find('(');
    const std::size_t close = field.find(')');
    // Exactly one of the two brackets is present. The line is reported and comes back blank, and
    // LoadFromText() still adds it to the entry.
    if ((open == std::string_view::npos) != (close == std::string_view::npos)) {
        Report(107);
        return cNPCDialogLine{};
    }
    // One "/" makes both numbers video frames. With frames off, "/" still separates the numbers
    // below, but they remain times.
    if (frames && field.find('/') != std::string_view::npos)
        line.frame = true;
    if (open == std::string_view::npos) {
        line.textKey = Key(field);
        return line;
    }
    line.textKey = Key(field.substr(0, open));
    std::string_view inside = field.substr(open + 1);
    int n = 0;
    std::size_t begin = 0;
    // Stops at the closing bracket or after two numbers: "(5)" sets only the start, and "(1;2;3)"
    // gives 1 and 2.
    for (std::size_t i = 0; i < inside.size() && n < 2; ++i) {
        const char c = inside[i];
        if (c == ')' || c == '/' || c == ';') {
            const float value = LeadingFloat(inside.substr(begin, i - begin));
            (n == 0 ? line.start : line.end) = value;
            ++n;
            begin = i + 1;
            if (c == ')')
                break;
        }
    }
    return line;
}

// Takes the length from the node, so no terminator is needed. The view is only good while the
// parsed buffer lives.
std::string_view Text(const rapidxml::xml_node<char>* node)
{
    return std::string_view(node->value(), node->value_size());
}

} // namespace

// Looks at the script alone: an entry counts even if its step is not due yet or its sound id is
// negative and RunStep() would pass over it.
bool cNPCDialog::HasVoice() const
{
    for (const auto& step : steps)
        for (const auto& entry : step.entries)
            if (entry.kind == cNPCDialogEntry::kVoice)
                return true;
    return false;
}

namespace {
// Kept apart from the static object so that IfExists() can answer without building the player and
// reading the script.
cNPCDialogs* g_instance = nullptr;
}

// The pointer is set after construction, so while the constructor is loading the script IfExists()
// still returns null.
cNPCDialogs& cNPCDialogs::Instance()
{
    static cNPCDialogs instance;
    g_instance = &instance;
    return instance;
}

cNPCDialogs* cNPCDialogs::IfExists()
{
    return g_instance;
}

// From here on IfExists() returns null, so code that runs later during shutdown does not reach a
// destroyed player.
cNPCDialogs::~cNPCDialogs()
{
    if (g_instance == this)
        g_instance = nullptr;
}

// The reserved sizes only spare early reallocations and are not limits. Constructing the player
// already reads the script.
cNPCDialogs::cNPCDialogs()
{
    m_dialogs.reserve(250);
    m_voices.reserve(20);
    m_effects.reserve(20);
    m_bindings.reserve(100);
    Reload();
}

// Drops generated dialogues and bindings along with the scripted ones, so every dialogue must be
// bound again before it can play. No end events are posted, and pointers to earlier dialogues or
// voices are dangling afterwards.
void cNPCDialogs::Reload()
{
    m_dialogs.clear();
    m_active.clear();
    m_voices.clear();
    m_effects.clear();
    m_bindings.clear();
    m_nextId = kFirstGeneratedId;
    m_inUpdate = false;
    m_replayPending = false;

    std::string text;
    if (auto path = plat::ResolveDataPath(std::string_view("data/scripts/npcdialogsdb.xml"))) {
        std::vector<uint8_t> bytes;
        if (plat::DataFile file = plat::DataFile::Open(*path, plat::datakind::kXml); file && file.ReadAll(bytes))
            text.assign(bytes.begin(), bytes.end());
    }
    // A missing, unreadable or empty file ends here. The player stays usable for PlayLine(), which
    // makes its own dialogues.
    if (text.empty()) {
        ReportErrorLine(kSource, 252);
        return;
    }
    LoadFromText(std::move(text));
}

// Adds to the dialogues already present; only Reload() clears them. The text is taken by value
// because the parser works inside the buffer, and since names and values are views into it,
// whatever a dialogue keeps has to be converted to numbers or copied before this returns.
void cNPCDialogs::LoadFromText(std::string text)
{
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    if (!ParseXmlInPlace(document, text.data())) {
        ReportErrorLine(kSource, 252);
        return;
    }
    const rapidxml::xml_node<char>* root = document.first_node("npcdialogsdb");
    if (!root)
        return;
    for (auto* node = root->first_node(); node; node = node->next_sibling()) {
        // Skips comments and other non-element nodes. The element's own name is not checked, so
        // any element below the root becomes a dialogue.
        if (node->type() != rapidxml::node_element)
            continue;
        auto dialog = std::make_unique<cNPCDialog>();
        dialog->steps.reserve(10);
        for (auto* item = node->first_node(); item; item = item->next_sibling()) {
            if (item->type() != rapidxml::node_element)
                continue;
            const std::string_view name(item->name(), item->name_size());
            const std::string_view value = Text(item);
            const auto fields = Fields(value);
            // Adds to the latest step, so a "time" tag governs the entries that follow it. The
            // returned pointer holds only until the next entry is added, as the vector may grow.
            auto entry = [&](int kind) -> cNPCDialogEntry* {
                // Entries before the first "time" go into a step at 0.
                if (dialog->steps.empty())
                    dialog->steps.emplace_back();
                auto& entries = dialog->steps.back().entries;
                entries.emplace_back();
                entries.back().kind = kind;
                return &entries.back();
            };
            if (SameText(name, "index")) {
                // A repeated id is reported but the dialogue is still added; lookups return the
                // first match, so the later one cannot be reached by its id.
                dialog->id = LeadingInt(value);
                if (FindDialog(dialog->id))
                    Report(282);
            } else if (SameText(name, "time")) {
                dialog->steps.emplace_back();
                dialog->steps.back().time = LeadingFloat(value);
            } else if (SameText(name, "video")) {
                // Unlike the tag names, these words must match exactly: "Play" or " play" becomes
                // an entry that does nothing.
                const std::string_view word = Field(fields, 0);
                if (word == "play") {
                    entry(cNPCDialogEntry::kVideoPlay);
                } else if (word == "stop") {
                    entry(cNPCDialogEntry::kVideoStop);
                } else if (word == "seek") {
                    entry(cNPCDialogEntry::kVideoSeek)->param1 = LeadingInt(Field(fields, 1));
                } else if (word == "loop") {
                    cNPCDialogEntry* e = entry(cNPCDialogEntry::kVideoLoop);
                    e->param1 = LeadingInt(Field(fields, 1));
                    e->param2 = LeadingInt(Field(fields, 2));
                } else {
                    entry(cNPCDialogEntry::kNothing);
                }
            } else if (SameText(name, "vo") || SameText(name, "voconvert")) {
                // "vo" holds the sound id and then the lines, while "voconvert" puts a divisor in
                // front: "25,7,hello(50;100)" is sound 7 with a line from 2 to 4.
                const bool convert = SameText(name, "voconvert");
                const std::size_t first = convert ? 2 : 1;
                cNPCDialogEntry* e = entry(cNPCDialogEntry::kVoice);
                e->lines.reserve(10);
                e->param1 = LeadingInt(Field(fields, first - 1));
                const float divisor = convert ? LeadingFloat(Field(fields, 0)) : 1.0f;
                for (std::size_t i = first; i < fields.size(); ++i) {
                    cNPCDialogLine line = ParseLine(fields[i], !convert);
                    // A zero divisor would make every line infinite; keep the values then.
                    if (convert && divisor != 0.0f) {
                        line.start /= divisor;
                        line.end /= divisor;
                    }
                    e->lines.push_back(line);
                }
            } else if (SameText(name, "sfx") || SameText(name, "sfxlooped")) {
                entry(SameText(name, "sfx") ? cNPCDialogEntry::kSfx : cNPCDialogEntry::kSfxLooped)->param1
                    = LeadingInt(Field(fields, 0));
            } else if (SameText(name, "skip")) {
                entry(cNPCDialogEntry::kSkip)->param1 = LeadingInt(Field(fields, 0));
            } else if (SameText(name, "kill")) {
                entry(cNPCDialogEntry::kKill)->param1 = LeadingInt(Field(fields, 0));
            } else if (SameText(name, "endcase")) {
                const std::string_view word = Field(fields, 0);
                if (word == "vo") {
                    dialog->endCase = cNPCDialog::kEndVoice;
                    dialog->endVoiceId = LeadingInt(Field(fields, 1));
                } else if (word == "time") {
                    dialog->endCase = cNPCDialog::kEndTime;
                    dialog->endTime = LeadingFloat(Field(fields, 1));
                } else if (word == "video") {
                    dialog->endCase = cNPCDialog::kEndVideo;
                }
            } else if (SameText(name, "onend")) {
                // A negative id means that nothing follows, because OnEvent() tests both values
                // for 0 or more.
                dialog->onEndEvent = LeadingInt(Field(fields, 0));
                if (fields.size() > 1)
                    dialog->onEndDialog = LeadingInt(fields[1]);
            } else if (SameText(name, "settings")) {
                if (Field(fields, 0) == "exclusive")
                    dialog->exclusive = true;
            } else if (SameText(name, "noskiptime")) {
                dialog->noSkipTime = LeadingFloat(value);
            } else {
                Report(473);
            }
        }
        // Dialogues are held by unique_ptr so their addresses survive growth of this vector; the
        // active list, the voices and the events all carry raw pointers to them.
        m_dialogs.push_back(std::move(dialog));
    }
}

cNPCDialog* cNPCDialogs::Find(int dialogId)
{
    for (auto& d : m_dialogs)
        if (d->id == dialogId)
            return d.get();
    return nullptr;
}

const cNPCDialog* cNPCDialogs::FindDialog(int dialogId) const
{
    for (auto& d : m_dialogs)
        if (d->id == dialogId)
            return d.get();
    return nullptr;
}

// The pointer is good only until a binding is added or pruned.
cNPCDialogBinding* cNPCDialogs::Binding(int dialogId)
{
    for (auto& b : m_bindings)
        if (b.dialogId == dialogId)
            return &b;
    return nullptr;
}

const cNPCDialogBinding* cNPCDialogs::FindBinding(int dialogId) const
{
    for (auto& b : m_bindings)
        if (b.dialogId == dialogId)
            return &b;
    return nullptr;
}

// Null must be refused here, because the active list can contain nulls that std::find would match.
bool cNPCDialogs::IsActive(const cNPCDialog* dialog) const
{
    return dialog && std::find(m_active.begin(), m_active.end(), dialog) != m_active.end();
}

bool cNPCDialogs::IsPlaying(int dialogId) const
{
    for (const cNPCDialog* d : m_active)
        if (d && d->id == dialogId)
            return true;
    return false;
}

// Nulls are places of dialogues that ended since the last Update(), so the size of the list would
// be too high.
int cNPCDialogs::CountPlaying() const
{
    return static_cast<int>(std::count_if(m_active.begin(), m_active.end(), [](auto* d) { return d != nullptr; }));
}

int cNPCDialogs::CountPlayingExclusive() const
{
    return static_cast<int>(
        std::count_if(m_active.begin(), m_active.end(), [](auto* d) { return d != nullptr && d->exclusive; }));
}

// Returns -1 for an unknown id or one that has not been given a clock. The value is meaningful
// only while the dialogue is active: the record keeps its clock index after the end, and the pool
// may hand that clock to another user.
float cNPCDialogs::GetClock(int dialogId) const
{
    const cNPCDialog* d = FindDialog(dialogId);
    return d && d->clock >= 0 ? m_clocks[static_cast<std::size_t>(d->clock)].GetElapsed() : -1.0f;
}

// A binding survives while its window group exists or an active dialogue still belongs to that
// group. Without a GUI manager only the second condition can keep it.
void cNPCDialogs::PruneBindings()
{
    cGUIManager* gui = cGUIManager::Instance();
    std::erase_if(m_bindings, [&](const cNPCDialogBinding& b) {
        if (gui && gui->FindGroup(b.groupId))
            return false;
        for (const cNPCDialog* d : m_active)
            if (d && d->group == b.groupId)
                return false;
        return true;
    });
}

// The pointers are borrowed, not owned. Play() copies video and group into the dialogue, so
// rebinding one that is playing changes its window at once but its video and group only at the
// next start. Binding to a group that does not exist is normally pruned straight away, and Play()
// then reports a missing binding.
void cNPCDialogs::Bind(int dialogId, int groupId, cLibtheoraPlayer* video, iGUIComponent* window)
{
    if (cNPCDialogBinding* b = Binding(dialogId)) {
        b->groupId = groupId;
        b->video = video;
        b->window = window;
    } else {
        m_bindings.push_back({dialogId, groupId, video, window});
    }
    PruneBindings();
}

// To be called before the video player is destroyed, since both the bindings and the dialogue
// records hold its address.
void cNPCDialogs::ForgetVideo(const cLibtheoraPlayer* video)
{
    if (!video)
        return;
    for (auto& b : m_bindings)
        if (b.video == video)
            b.video = nullptr;
    for (auto& d : m_dialogs)
        if (d->video == video)
            d->video = nullptr;
}

// Returns the lowest free index, or -1 if none is left. Nothing is marked as taken: a clock counts
// as used only once its index sits in an active dialogue or a listed voice, so the caller must
// store it before asking for another.
int cNPCDialogs::TakeClock() const
{
    for (int c = 0; c < kClockCount; ++c) {
        bool used = false;
        for (const cNPCDialog* d : m_active)
            used = used || (d && d->clock == c);
        for (const auto& v : m_voices)
            used = used || v->clock == c;
        if (!used)
            return c;
    }
    return -1;
}

// Does nothing, without a report, if the group is gone or the dialogue is already playing, so it
// may be called repeatedly.
void cNPCDialogs::Play(int dialogId)
{
    const cNPCDialogBinding* binding = FindBinding(dialogId);
    if (!binding) {
        Report(682);
        return;
    }
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->FindGroup(binding->groupId))
        return;
    if (IsPlaying(dialogId))
        return;
    cNPCDialog* dialog = Find(dialogId);
    if (!dialog) {
        Report(712);
        return;
    }
    // Every clock is in use: the dialogue cannot keep time, so it does not start.
    const int clock = TakeClock();
    if (clock < 0) {
        Report(608);
        return;
    }
    // The clock is picked before this push because the record may still carry the index from its
    // last run, which would then count as in use.
    m_active.push_back(dialog);
    dialog->clock = clock;
    m_clocks[static_cast<std::size_t>(clock)].Reset();
    dialog->ending = false;
    // Progress flags live in the dialogue itself, so without this reset a second run would skip
    // every step and line already played.
    for (auto& step : dialog->steps) {
        step.done = false;
        for (auto& entry : step.entries)
            for (auto& line : entry.lines)
                line.shown = line.hidden = false;
    }
    dialog->video = binding->video;
    dialog->group = binding->groupId;

    // Update() ends a dialogue by video only if that video is loaded, so endTime takes over. The
    // change stays in the record for later runs.
    if (dialog->video && !dialog->video->IsLoaded() && dialog->endCase == cNPCDialog::kEndVideo) {
        dialog->endCase = cNPCDialog::kEndTime;
        Report(740);
    }
    if (dialog->HasVoice()) {
        // Only one voiced dialogue talks at a time.
        for (std::size_t i = 0; i < m_active.size(); ++i) {
            // Walked by index because Finish() posts events whose handlers may add to the active
            // list, which would invalidate iterators.
            cNPCDialog* other = m_active[i];
            if (other && other != dialog && !other->ending && other->HasVoice())
                Finish(other->id);
        }
    }
    if (dialog->exclusive) {
        Post(EVT_DIALOG_EXCLUSIVE, dialog, -1);
        // A noSkipTime of 3 posts the lock now and the unlock with a delay of 3.
        if (dialog->noSkipTime > 0.0f) {
            Post(EVT_DIALOG_SKIP_LOCK, nullptr, -1);
            Post(EVT_DIALOG_SKIP_UNLOCK, nullptr, 0, dialog->noSkipTime);
        }
    }
    // A nested Update() would be refused, so the flag asks UpdateFrame() for another pass instead.
    if (m_inUpdate) {
        m_replayPending = true;
        return;
    }
    // Lets a step at time 0 begin now and not at the next frame.
    Update();
}

// Looks for an equal one-line dialogue before making a new one, so repeating a line does not grow
// the list. A dialogue found this way plays with the slot and exclusive setting it was made with.
void cNPCDialogs::PlayLine(int soundId, const wchar_t* textKey, int groupId, int slot, bool exclusive)
{
    if (!textKey) {
        Report(617);
        return;
    }
    if (soundId < 0) {
        Report(623);
        return;
    }
    const std::wstring key = textKey;
    cNPCDialog* found = nullptr;
    for (auto& d : m_dialogs) {
        // The size tests must come before the indexing below; the id test limits the search to ids
        // from 100000 up.
        if (d->id <= 99999 || d->steps.size() != 1 || d->steps[0].entries.size() != 1)
            continue;
        const cNPCDialogEntry& e = d->steps[0].entries[0];
        if (e.kind == cNPCDialogEntry::kVoice && e.param1 == soundId && e.lines.size() == 1
            && SameWide(e.lines[0].textKey, key)) {
            found = d.get();
            break;
        }
    }
    if (!found) {
        auto dialog = std::make_unique<cNPCDialog>();
        dialog->id = m_nextId++;
        // The dialogue has no length of its own: it ends when UpdateVoice() sees this sound
        // finish.
        dialog->endCase = cNPCDialog::kEndVoice;
        dialog->endVoiceId = soundId;
        dialog->exclusive = exclusive;
        cNPCDialogEntry entry;
        entry.kind = cNPCDialogEntry::kVoice;
        entry.param1 = soundId;
        cNPCDialogLine line;
        line.textKey = key.substr(0, std::min(key.size(), kMaxKeyLength));
        line.slot = static_cast<float>(slot);
        entry.lines.push_back(line);
        dialog->steps.emplace_back();
        dialog->steps.back().entries.push_back(std::move(entry));
        found = dialog.get();
        m_dialogs.push_back(std::move(dialog));
    }
    const int id = found->id;
    // Binding comes first because Play() refuses an unbound dialogue. It is redone on each call,
    // so the same line can appear in another group.
    Bind(id, groupId, nullptr, nullptr);
    Play(id);
}

// The 1 travels with the end event and tells OnEvent() not to start the follow-up event or
// dialogue.
void cNPCDialogs::Stop(int dialogId)
{
    End(dialogId, 1);
}

// With -1 the end counts as a normal one, and the follow-ups run.
void cNPCDialogs::Finish(int dialogId)
{
    End(dialogId, -1);
}

// Silences the dialogue's voices and effects, takes it off the active list and then announces the
// end. An id that is not active is ignored.
void cNPCDialogs::End(int dialogId, int param)
{
    cNPCDialog* dialog = nullptr;
    std::size_t slot = 0;
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        if (m_active[i] && m_active[i]->id == dialogId) {
            dialog = m_active[i];
            slot = i;
            break;
        }
    }
    if (!dialog || dialog->ending)
        return;
    // Set before anything is posted, so a handler that stops the same dialogue again returns at
    // the test above.
    dialog->ending = true;
    // Taken out one at a time: a handler of the posted events may change the list.
    for (;;) {
        auto it = std::find_if(m_voices.begin(), m_voices.end(), [&](auto& v) { return v->dialog == dialog; });
        if (it == m_voices.end())
            break;
        // Ownership moves here so that the record outlives its place in the list while it is
        // posted and its sound id is read.
        std::unique_ptr<cNPCDialogVoice> voice = std::move(*it);
        m_voices.erase(it);
        Post(EVT_DIALOG_SOUND_STOPPED, voice.get(), -1);
        if (!voice->timerDriven)
            cSoundEngine::Instance().StopVoice(voice->soundId, 0.0f);
    }
    for (std::size_t i = 0; i < m_effects.size();) {
        if (m_effects[i].dialog == dialog) {
            const int sound = m_effects[i].soundId;
            m_effects.erase(m_effects.begin() + static_cast<std::ptrdiff_t>(i));
            cSoundEngine::Instance().StopSfx(sound, 0.0f);
        } else {
            ++i;
        }
    }
    // The handlers may have shifted the list, so the remembered place is checked before use. The
    // entry is nulled and not erased to keep the indexes of loops further up the call chain valid.
    if (slot < m_active.size() && m_active[slot] == dialog)
        m_active[slot] = nullptr;
    else
        std::replace(m_active.begin(), m_active.end(), dialog, static_cast<cNPCDialog*>(nullptr));
    Post(EVT_DIALOG_ENDED, dialog, param);
}

void cNPCDialogs::FireVoice(cNPCDialog& dialog, const cNPCDialogEntry& entry)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Only one voice sounds at a time. The older records stay listed with their sound stopped or
    // countdown at 0, so UpdateVoice() ends them in the usual way with their events.
    for (auto& v : m_voices) {
        sound.StopVoice(v->soundId, 0.0f);
        if (v->clock >= 0)
            m_clocks[static_cast<std::size_t>(v->clock)].SetElapsed(0.0f);
    }
    // The first line alone decides whether the voice is timed; otherwise the null entry makes
    // WalkLines() skip it.
    const bool timed = !entry.lines.empty() && entry.lines.front().start >= 0.0f;
    if (!entry.lines.empty()) {
        if (entry.lines.front().start < 0.0f && entry.lines.size() > 1)
            Report(1311);
        // These tests only report, and the voice plays regardless. Lines are meant to follow one
        // another: (0;2) before (1.5;3) is reported because 2 is greater than 1.5.
        for (std::size_t i = 1; i < entry.lines.size(); ++i) {
            const cNPCDialogLine& prev = entry.lines[i - 1];
            const cNPCDialogLine& line = entry.lines[i];
            if (prev.end > line.start)
                Report(1323);
            if (prev.end > line.end)
                Report(1328);
            if (line.start >= line.end)
                Report(1333);
        }
    }
    auto voice = std::make_unique<cNPCDialogVoice>();
    voice->entry = timed ? &entry : nullptr;
    voice->soundId = entry.param1;
    // Starts on the last line, which for a single untimed line is the right one; for timed lines
    // WalkLines() replaces it as each is reached.
    voice->currentLine = entry.lines.empty() ? nullptr : &entry.lines.back();
    voice->currentSlot = voice->currentLine ? ClampToInt(voice->currentLine->slot) : 0;
    voice->dialogId = dialog.id;
    voice->dialog = &dialog;
    // When the sound cannot be heard, a countdown of its duration stands in, so the lines and the
    // end of the dialogue still keep their timing.
    voice->timerDriven = !(sound.IsActive() && sound.IsLoaded(entry.param1));
    if (voice->timerDriven) {
        float duration = sound.GetSoundDuration(entry.param1);
        if (duration <= 0.0f) {
            Report(1379);
            duration = 0.5f;
        }
        voice->clock = TakeClock();
        if (voice->clock < 0) {
            // No clock to count on: the voice ends at its first check.
            Report(608);
        } else {
            cTimer& clock = m_clocks[static_cast<std::size_t>(voice->clock)];
            clock.Reset();
            // Loaded with the full duration and counted down by UpdateVoice(): a sound of 4 is
            // over when the value reaches 0.
            clock.SetElapsed(duration);
        }
    }
    // Sent as 1, this makes OnEvent() announce the line at once; timed lines are announced later
    // by WalkLines().
    const bool untimed = entry.lines.empty() || (entry.lines.size() == 1 && entry.lines[0].start < 0.0f);
    // Taken before the move, which leaves the unique_ptr empty. The voice is listed before the
    // event, so handlers can already find it.
    cNPCDialogVoice* posted = voice.get();
    m_voices.push_back(std::move(voice));
    Post(EVT_DIALOG_STEP, posted, untimed ? 1 : 0);
}

// An effect already listed is restarted without a second record, so it stays tied to the dialogue
// that started it first and stops with that one.
void cNPCDialogs::PlayEffect(cNPCDialog& dialog, const cNPCDialogEntry& entry)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    const int id = entry.param1;
    const bool loop = entry.kind == cNPCDialogEntry::kSfxLooped;
    for (const Effect& e : m_effects) {
        if (e.soundId == id) {
            sound.StopSfx(id, 0.0f);
            sound.PlaySfx(id, 1.0f, 0.4f, 0.0f, 0, loop);
            return;
        }
    }
    // Recorded even if the sound cannot start; Update() removes records whose sound is not
    // playing.
    m_effects.push_back({id, dialog.id, &dialog});
    if (sound.IsActive() && sound.IsLoaded(id))
        sound.PlaySfx(id, 1.0f, 0.4f, 0.0f, 0, loop);
}

// Skip and kill targets are only collected here, because ending dialogues now would change the
// active list while Update() is walking it. Skips later go through Finish(), so their follow-ups
// run, and kills through Stop(), so they do not.
void cNPCDialogs::RunStep(cNPCDialog& dialog, cNPCDialogStep& step, std::vector<int>& skips, std::vector<int>& kills)
{
    step.done = true;
    for (const cNPCDialogEntry& entry : step.entries) {
        cLibtheoraPlayer* video = dialog.video;
        switch (entry.kind) {
        case cNPCDialogEntry::kVideoPlay:
            if (video) {
                video->Restart();
                const cNPCDialogBinding* b = FindBinding(dialog.id);
                if (!b)
                    Report(1198);
                else if (b->window) {
                    b->window->SetVisible(true);
                    b->window->SetEnabled(true);
                }
            }
            break;
        case cNPCDialogEntry::kVideoSeek:
            // Frame numbers below 1 are ignored.
            if (video && entry.param1 >= 1)
                video->SeekToFrame(entry.param1);
            break;
        case cNPCDialogEntry::kVideoStop:
            if (video)
                video->Stop();
            break;
        case cNPCDialogEntry::kVideoLoop:
            if (video)
                video->SetLoopRange(entry.param1, entry.param2);
            break;
        case cNPCDialogEntry::kVoice:
            if (entry.param1 >= 0)
                FireVoice(dialog, entry);
            break;
        case cNPCDialogEntry::kSkip:
            if (entry.param1 >= 1)
                skips.push_back(entry.param1);
            break;
        case cNPCDialogEntry::kKill:
            if (entry.param1 >= 1)
                kills.push_back(entry.param1);
            break;
        case cNPCDialogEntry::kSfx:
        case cNPCDialogEntry::kSfxLooped:
            if (entry.param1 >= 0)
                PlayEffect(dialog, entry);
            break;
        default:
            break;
        }
    }
}

// Line times are measured on the dialogue's clock, not from the start of the voice: in a step at
// 5, the line (6;8) appears one unit after the voice begins.
void cNPCDialogs::WalkLines(cNPCDialogVoice& voice)
{
    if (!voice.entry || !voice.dialog)
        return;
    const cNPCDialog& dialog = *voice.dialog;
    const float now = dialog.clock >= 0 ? m_clocks[static_cast<std::size_t>(dialog.clock)].GetElapsed() : 0.0f;
    const bool timer = voice.timerDriven;
    // The entry belongs to the dialogue, whose steps never change while it plays.
    auto& lines = const_cast<cNPCDialogEntry*>(voice.entry)->lines;
    for (cNPCDialogLine& line : lines) {
        if (line.start < 0.0f) {
            Report(timer ? 1545 : 1671);
            continue;
        }
        if (line.start >= line.end) {
            Report(timer ? 1539 : 1665);
            continue;
        }
        // Frame-based lines follow the video's position, so they wait if it stalls. Without a
        // video they are reported and never reached.
        auto reached = [&](float at, int noVideoLine) {
            if (!line.frame)
                return now >= at;
            if (!dialog.video) {
                Report(noVideoLine);
                return false;
            }
            return dialog.video->GetFrameNumber() >= ClampToInt(at);
        };
        // EVT_DIALOG_STEP_END is what announces a line that appears, and EVT_DIALOG_SOUND_STOPPED
        // one that is over. After a late update both can go out in one call: at 3.5 the line (2;3)
        // is shown and hidden, in that order.
        if (!line.shown && reached(line.start, timer ? 1473 : 1599)) {
            line.shown = true;
            voice.currentLine = &line;
            voice.currentSlot = ClampToInt(line.slot);
            Post(EVT_DIALOG_STEP_END, &voice, -1);
        }
        if (line.shown && !line.hidden && reached(line.end, timer ? 1510 : 1636)) {
            line.hidden = true;
            voice.currentLine = &line;
            Post(EVT_DIALOG_SOUND_STOPPED, &voice, -1);
        }
    }
}

// Returns true while the voice goes on, and false once its record has been removed, in which case
// the index already refers to the next one.
bool cNPCDialogs::UpdateVoice(std::size_t index)
{
    cNPCDialogVoice* voice = m_voices[index].get();
    bool over;
    if (voice->timerDriven) {
        if (voice->clock < 0) {
            over = true;
        } else {
            cTimer& clock = m_clocks[static_cast<std::size_t>(voice->clock)];
            clock.UpdateCountdown();
            over = clock.GetElapsed() <= 0.0f;
        }
    } else {
        over = !cSoundEngine::Instance().IsVoicePlaying(voice->soundId);
    }
    if (!over) {
        WalkLines(*voice);
        return true;
    }
    // Out of the list first, so handlers of the events below see the voice as ended.
    std::unique_ptr<cNPCDialogVoice> owned = std::move(m_voices[index]);
    m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(index));
    Post(EVT_DIALOG_SOUND_STOPPED, owned.get(), -1);
    // Matches by sound id, so every active dialogue waiting for this sound ends, not just the one
    // that owned the voice. The -1 lets their follow-ups run.
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        cNPCDialog* d = m_active[i];
        if (d && d->endCase == cNPCDialog::kEndVoice && d->endVoiceId == owned->soundId) {
            d->ending = true;
            m_active[i] = nullptr;
            Post(EVT_DIALOG_ENDED, d, -1);
        }
    }
    return false;
}

// The order matters: dialogues whose group is gone end first, then steps run, then effects, voices
// and end conditions are checked, and skips and kills collected from the steps come last.
void cNPCDialogs::Update()
{
    if (m_inUpdate) {
        Report(1062);
        return;
    }
    m_inUpdate = true;
    m_replayPending = false;

    // Nulls are removed here, before any loop starts, so indexes do not shift during the pass.
    std::erase(m_active, nullptr);
    cGUIManager* gui = cGUIManager::Instance();
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        cNPCDialog* d = m_active[i];
        if (d && d->group >= 0 && (!gui || !gui->FindGroup(d->group))) {
            // Dropped first, so OnEvent() leaves the video alone when it handles this end.
            d->video = nullptr;
            Finish(d->id);
        }
    }

    std::vector<int> skips;
    std::vector<int> kills;
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        cNPCDialog* d = m_active[i];
        if (!d || d->clock < 0)
            continue;
        if (d->video && d->video->IsLoaded())
            d->video->Update();
        cTimer& clock = m_clocks[static_cast<std::size_t>(d->clock)];
        clock.Update();
        for (auto& step : d->steps) {
            // At most one step per dialogue runs in a pass, in script order. With steps at 0, 0
            // and 2 and the clock already past 2, three passes are needed to catch up.
            if (!step.done && step.time <= clock.GetElapsed()) {
                RunStep(*d, step, skips, kills);
                break;
            }
        }
    }

    std::erase_if(m_effects, [](const Effect& e) { return !cSoundEngine::Instance().IsSfxPlaying(e.soundId); });

    for (std::size_t i = 0; i < m_voices.size();) {
        // Kept only for the comparison below and not dereferenced afterwards, as the record may be
        // gone by then.
        cNPCDialogVoice* voice = m_voices[i].get();
        if (UpdateVoice(i)) {
            if (i < m_voices.size() && m_voices[i].get() == voice)
                ++i;
        }
        // A removed record (or records removed by handlers) leave i at the next one.
    }

    for (std::size_t i = 0; i < m_active.size(); ++i) {
        cNPCDialog* d = m_active[i];
        if (!d || d->ending || d->clock < 0)
            continue;
        if (d->endCase == cNPCDialog::kEndVideo && d->video && d->video->IsLoaded() && d->video->IsDone()) {
            Finish(d->id);
        } else if (d->endCase == cNPCDialog::kEndTime) {
            cTimer& clock = m_clocks[static_cast<std::size_t>(d->clock)];
            clock.Update();
            if (clock.GetElapsed() >= d->endTime)
                Finish(d->id);
        }
    }
    // Ids that are not active are ignored. An id in both lists is finished by the skip, and the
    // kill then finds nothing to stop.
    for (int id : skips)
        Finish(id);
    for (int id : kills)
        Stop(id);
    m_inUpdate = false;
}

// Compares addresses only, so it can be asked about a pointer whose dialogue may no longer exist.
bool cNPCDialogs::Holds(const cNPCDialog* dialog) const
{
    return dialog && std::any_of(m_dialogs.begin(), m_dialogs.end(), [&](auto& d) { return d.get() == dialog; });
}

// Repeats while a pass has started another dialogue, so a chain can get going within one frame.
// The limit of ten passes keeps dialogues that start each other from looping forever.
void cNPCDialogs::UpdateFrame()
{
    Update();
    for (int pass = 1; pass < 10 && IsReplayPending(); ++pass)
        Update();
}

// Handles two events: the start of a voice, where the sound is really played, and the end of a
// dialogue, where its video is put away and the follow-ups start.
void cNPCDialogs::OnEvent(int eventId, void* data, int param)
{
    if (eventId == EVT_DIALOG_STEP) {
        auto* voice = EventPayload<cNPCDialogVoice>(data, param);
        if (!voice)
            return;
        if (param == 1)
            Post(EVT_DIALOG_STEP_END, voice, -1);
        cSoundEngine& sound = cSoundEngine::Instance();
        // With the sound engine inactive nothing is played, and the voice's countdown alone
        // decides when it ends.
        if (sound.IsActive()) {
            if (!sound.IsLoaded(voice->soundId)) {
                Report(1930);
                return;
            }
            sound.PlayVoice(voice->soundId, 1.0f, 0.0f, 0.0f, 0, false);
        }
        return;
    }
    if (eventId != EVT_DIALOG_ENDED)
        return;
    auto* dialog = EventPayload<cNPCDialog>(data, param);
    // Only records of this player are dereferenced.
    if (!Holds(dialog))
        return;
    dialog->ending = true;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(dialog->group) : nullptr;
    // Also done for a stopped dialogue, since the test for 1 comes only afterwards.
    if (dialog->video && group) {
        dialog->video->Stop();
        // The window is touched only while its group still holds it.
        const cNPCDialogBinding* b = FindBinding(dialog->id);
        if (b && b->window && group->Contains(b->window)) {
            b->window->SetVisible(false);
            b->window->SetEnabled(false);
        }
    }
    if (param == 1)
        return;
    // Copied first, because a handler of the posted event may reload the script and destroy the
    // dialogue.
    const int onEndEvent = dialog->onEndEvent;
    const int onEndDialog = dialog->onEndDialog;
    if (onEndEvent >= 0)
        Post(onEndEvent, nullptr, -1);
    // The follow-up needs a binding of its own; without one Play() reports and the chain ends
    // here.
    if (onEndDialog >= 0)
        Play(onEndDialog);
}
