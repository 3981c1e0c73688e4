/*
 * Plays a video into a texture shown by a window and times everything else by that video's frame
 * number. Init loads sounds, clip and GUI group and copies the subtitle table; Start shows the
 * group and starts playback; Update walks the table with two cursors, one for voices and one for
 * subtitles. The skip click, a finished clip and a clip that did not load all end in the kEndEvent
 * branch of OnEvent, where m_ended lets the scene change be requested once. Release undoes Init
 * and cancels events still waiting.
 */
#include "game/state/cIntroMovie.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <iterator>

namespace {

constexpr int kIntroducedBit = 31; // of scene 40: the intro has been seen
constexpr int kFirstRoom = 40;
constexpr int kCancelledHudEvent = 107120;
constexpr int kSubtitleFont = 101013;
constexpr int kSubtitleFormat = 21; // centred, vertically centred, word break
constexpr int kPlateMultiplierKey = 0;
constexpr float kSkipFadeSeconds = 2.0f;

struct sEntryDef {
    // A negative id means that the entry starts no voice.
    int soundId;
    int soundFrame;
    int showFrame;
    int hideFrame;
    const wchar_t* key;
};

// Keep the entries in rising frame order: Update looks only at the one under each cursor. The
// first entry starts kVoiceSound at frame 0; the others have sound frame -1, so the sound cursor
// just steps over them, one per update.
constexpr sEntryDef kEntries[] = {
    {1000, 0, 210, 280, L"npctext0"},    {-1, -1, 460, 510, L"npctext1"},   {-1, -1, 2110, 2330, L"npctext2"},
    {-1, -1, 2370, 2700, L"npctext3"},   {-1, -1, 2710, 2910, L"npctext4"}, {-1, -1, 2935, 3070, L"npctext5"},
    {-1, -1, 3090, 3380, L"npctext6"},   {-1, -1, 3390, 3600, L"npctext7"},
};

// The subtitles are stored as std::wstring, which must not be built from a null pointer, so a key
// missing from the text file becomes an empty line.
const wchar_t* OrEmpty(const wchar_t* text)
{
    return text ? text : L"";
}

// Null when the GUI, the group or the component is gone. Callers treat that as nothing to do, so
// late events do no harm after the group was removed.
iGUIComponent* Component(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(cIntroMovie::kGroup) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

void FadeSkipButton(float to)
{
    if (iGUIComponent* button = Component(cIntroMovie::kSkipButton))
        button->GetTransform()->Fade(-1.0f, to, kSkipFadeSeconds, -1, 0, 0.0f, false);
}

} // namespace

cIntroMovie::~cIntroMovie()
{
    // Registered cartridges are released by their manager; this covers one that never was.
    if (m_player && resourceManager::Exists())
        resourceManager::Instance().Release(m_player);
}

void cIntroMovie::Init()
{
    m_ended = false;
    m_texts.Clear();
    m_texts.LoadWithNewline(L"data/video/intro/text.txt", L'^');
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.LoadSound(L"data/video/intro/vo.ogg", kVoiceSound, false);
    sound.LoadSound(L"data/video/intro/music.ogg", kMusicSound, false);
    sound.LoadSound(L"data/video/intro/sfx.ogg", kSfxSound, false);

    if (cGUIManager* gui = cGUIManager::Instance())
        gui->AddGroup(kGroup);
    // The texture has to exist under this name before the clip loads: the player gets it as its
    // target, and BuildGroup finds it by the same name for the video window.
    m_textures.AddEmpty(L"cutscene0");
    cTexture* target = m_textures.Find(L"cutscene0");
    if (!m_player)
        m_player = resourceManager::Instance().CreateVideo();
    // A clip that does not load leaves the player done: the first update ends the intro.
    if (m_player && m_player->Load(L"data/video/intro/video.ogv", target, false))
        target->Fill(0.0f, 0.0f, 0.0f, 0.0f);
    // Needs the group, the texts and the video texture made above.
    BuildGroup();

    m_soundCursor = 0;
    m_subtitleCursor = 0;
    m_subtitles.clear();
    for (const sEntryDef& def : kEntries)
        m_subtitles.push_back({def.soundId, def.soundFrame, def.showFrame, def.hideFrame, OrEmpty(m_texts.Get(def.key))});
}

void cIntroMovie::BuildGroup()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->FindGroup(kGroup))
        return;
    cTexture* videoTexture = m_textures.Find(L"cutscene0");
    cWindow* video = gui->AddWindow(kGroup);
    video->Init(0, kVideoWindow, videoTexture, pixelToWorld(0, 0), textureWorldSize(videoTexture));

    m_textures.Load(L"data/ui/subtitlesback.png");
    cWindow* plate = gui->AddWindow(kGroup);
    plate->Init(0, kPlate, m_textures.Find(L"data/ui/subtitlesback.png"), {-0.3992f, -0.2548f},
                pixelSizeToWorld(512, 256));
    plate->SetColour(0.0f, 0.0f, 0.0f);
    plate->AddAlphaMultiplier(0.92f, kPlateMultiplierKey);
    // Plate and text stay hidden until ShowSubtitle; the text given at Init is replaced there
    // before it is first shown.
    plate->SetVisible(false);

    cText* text = gui->AddText(kGroup);
    text->Init(0, kSubtitle, FindFontById(kSubtitleFont), kSubtitleFormat, {0.0f, 0.0f}, pixelSizeToWorld(900, 200),
               OrEmpty(m_texts.Get(L"cgintro0")));
    text->SetCentre(pixelToWorld(512, 700));
    text->SetColourBytes(255, 225, 165);
    text->SetShadow(0.8f, pixelSizeToWorld(1, 1), 0xFF000000u, {1.0f, 1.0f});
    text->SetVisible(false);

    for (const wchar_t* name : {L"data/ui/csskip0.png", L"data/ui/csskip1.png", L"data/ui/csskip2.png"})
        m_textures.Load(name);
    cTexture* normal = m_textures.Find(L"data/ui/csskip0.png");
    cButton* skip = gui->AddButton(kGroup);
    skip->Init(0, kSkipButton, normal, m_textures.Find(L"data/ui/csskip1.png"), m_textures.Find(L"data/ui/csskip2.png"),
               {0.0f, 0.0f}, textureWorldSize(normal) * 0.85f);
    skip->SetCentre({0.6623f, 0.5315f});
    skip->SetFilter(2);
    skip->SetClickEvent(kEndEvent);
    // Starts fully transparent; kShowSkipEvent fades it in.
    skip->SetAlpha(0.0f);
}

void cIntroMovie::Start()
{
    m_ended = false;
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGroup);
    if (m_player)
        m_player->Play();
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.PlayMusic(kMusicSound, 1.0f);
    sound.PlaySfx(kSfxSound, 1.0f);
    cEventQueue& queue = cEventQueue::Instance();
    // Both fades are posted ahead. When the intro is left early the second is still waiting, which
    // is why Release cancels them.
    queue.Post(kShowSkipEvent, nullptr, -1, 2.0f);
    queue.Post(kHideSkipEvent, nullptr, -1, 118.0f);
    // Without a clip there is nothing to watch: end at the next dispatch rather than inside
    // the entered event that starts the intro, even if no update comes first.
    if (!m_player || !m_player->IsLoaded())
        queue.PostDeferred(kEndEvent, nullptr, -1);
}

void cIntroMovie::Update()
{
    if (m_player)
        m_player->Update();
    const int count = static_cast<int>(m_subtitles.size());
    if (!m_ended) {
        const int frame = m_player ? m_player->GetFrameNumber() : 0;
        // At most one entry is passed per update, whether it has a voice or not.
        if (m_soundCursor < count && frame >= m_subtitles[m_soundCursor].soundFrame) {
            if (m_subtitles[m_soundCursor].soundId >= 0)
                cSoundEngine::Instance().PlayVoice(m_subtitles[m_soundCursor].soundId, 1.0f);
            ++m_soundCursor;
        }
        if (m_subtitleCursor < count) {
            const sSubtitle& entry = m_subtitles[m_subtitleCursor];
            if (frame >= entry.showFrame)
                ShowSubtitle(entry);
            // With the first entry, frames 210 to 279 show the text on each update; at 280 or
            // later it is hidden and the cursor moves on. If playback jumps from 200 to 300, the
            // text is set and hidden within the same update.
            if (frame >= entry.hideFrame) {
                HideSubtitle();
                ++m_subtitleCursor;
            }
        }
    }
    // Null data marks an end that was not clicked, so OnEvent plays no closing sound.
    if ((!m_player || m_player->IsDone()) && !m_ended)
        OnEvent(kEndEvent, nullptr, -1);
}

// Runs again on each update while the entry is on screen, so it must give the same result when
// repeated.
void cIntroMovie::ShowSubtitle(const sSubtitle& entry)
{
    iGUIComponent* textComponent = Component(kSubtitle);
    iGUIComponent* plate = Component(kPlate);
    if (!textComponent || !plate)
        return;
    cText* text = textComponent->AsText();
    if (text)
        text->SetText(entry.text.c_str());
    textComponent->SetVisible(true);
    plate->SetVisible(true);
    // Measured after SetText so that the plate fits the new line. A text of 400 by 30 pixels gets
    // a plate of 505 by 50 around the same centre.
    const plat::Rect rect = text ? text->MeasureText() : plat::Rect{};
    const Vec2 centre = textComponent->GetCentre();
    plate->SetSize(pixelSizeToWorld(rect.Width() + 105, rect.Height() + 20));
    plate->SetCentre(centre);
}

void cIntroMovie::HideSubtitle()
{
    if (iGUIComponent* text = Component(kSubtitle))
        text->SetVisible(false);
    if (iGUIComponent* plate = Component(kPlate))
        plate->SetVisible(false);
}

void cIntroMovie::StopVideoAndVoices()
{
    if (m_player)
        m_player->Stop();
    cSoundEngine& sound = cSoundEngine::Instance();
    for (const sSubtitle& entry : m_subtitles)
        sound.StopVoice(entry.soundId, 0.0f);
}

void cIntroMovie::OnEvent(int eventId, void* data, int)
{
    if (eventId == kShowSkipEvent) {
        FadeSkipButton(1.0f);
        return;
    }
    if (eventId == kHideSkipEvent) {
        FadeSkipButton(0.0f);
        return;
    }
    if (eventId != kEndEvent)
        return;
    // Comes before the m_ended test, so a repeated end event still silences the intro but neither
    // marks the scene nor requests it a second time.
    StopVideoAndVoices();
    if (m_ended)
        return;
    cEventQueue& queue = cEventQueue::Instance();
    if (data)
        queue.Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(kFirstRoom).SetBit(kIntroducedBit, true);
    queue.Post(GotoSceneEvent(kFirstRoom), nullptr, -1);
    m_ended = true;
}

void cIntroMovie::Release()
{
    m_textures.ReleaseAll();
    if (cGUIManager* gui = cGUIManager::Instance()) {
        gui->HideGroup(kGroup);
        gui->RemoveGroup(kGroup);
    }
    // Clearing the pointer keeps the destructor from releasing the player again and makes a later
    // Init create a new one.
    if (m_player) {
        resourceManager::Instance().Release(m_player);
        m_player = nullptr;
    }
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.UnloadSound(kVoiceSound);
    sound.UnloadSound(kMusicSound);
    sound.UnloadSound(kSfxSound);
    cEventQueue& queue = cEventQueue::Instance();
    for (int id : {kEndEvent, kCancelledHudEvent, kShowSkipEvent, kHideSkipEvent})
        queue.CancelPending(id);
}
