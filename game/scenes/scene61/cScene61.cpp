/*
 * Adds sound to a scene that otherwise runs from its data file. Init loads the sounds, shared
 * events restart one of them or raise the loop's level, and Update lets that level sink and hands
 * it to the loop as its volume. The level lives in a timer that Start resets.
 */
#include "game/scenes/scene61/cScene61.h"

#include "Engine/dev/sound/cSoundEngine.h"

#include <algorithm>
#include <cmath>
#include <string>

cScene61::cScene61() : cDataDrivenScene(61, kGuid, kParent, "data/Scene61/")
{
    SetSceneFiles("scene.xml", nullptr);
    SetAmbience(105020);
    SetStateScene(kParent);
    SetFootstepSurface(1);
    CancelRangeOnRelease(kEvtSound139, kEvtSound144);
    for (int id = kFirstSound; id <= kLastSound; ++id)
        UnloadSoundOnRelease(id);
}

void cScene61::Init()
{
    cDataDrivenScene::Init();
    // The sounds' folder is spelt in lower case, unlike the scene folder.
    cSoundEngine& sound = cSoundEngine::Instance();
    for (int id = kFirstSound; id <= kLastSound; ++id) {
        const std::wstring path = L"data/scene61/" + std::to_wstring(id) + L".ogg";
        sound.LoadSound(path.c_str(), id, false, 0);
    }
}

void cScene61::Start()
{
    cDataDrivenScene::Start();
    m_level.Reset();
    PlayLoop();
}

void cScene61::Update()
{
    // The timer serves as a falling value here, not as a clock: at speed 3 a level of 1.0 is gone
    // after a third of a second.
    m_level.SetSpeed(kLevelFall);
    m_level.UpdateCountdown();
    // A countdown step can overshoot zero, and the value is used as a volume just below.
    if (m_level.GetElapsed() < 0.0f)
        m_level.SetElapsed(0.0f);
    cSoundEngine& sound = cSoundEngine::Instance();
    // A loop that has stopped is started again and takes its level from the next update that finds
    // it playing.
    if (sound.IsSfxPlaying(kLoopSound))
        sound.SetSfxSoundVolume(kLoopSound, m_level.GetElapsed());
    else
        PlayLoop();
    cDataDrivenScene::Update();
}

void cScene61::OnHintRequest()
{
    ShowObjectiveHint();
}

void cScene61::OnSharedEvent(int eventId, void*, int param)
{
    switch (eventId) {
    case kEvtSound139: RestartSound(139); break;
    case kEvtSound140: RestartSound(140); break;
    case kEvtRaiseLevel: RaiseLevel(param); break;
    case kEvtSound142: RestartSound(142); break;
    case kEvtSound143: RestartSound(143); break;
    case kEvtSound144: RestartSound(144); break;
    default: break;
    }
}

float cScene61::LevelFor(int param)
{
    // The sign is dropped and the result capped: 10 gives 0.5, and 20 or more in either direction
    // gives 1.
    return std::min(std::fabs(static_cast<float>(param) / 1000.0f) * 50.0f, 1.0f);
}

// Two raises in one frame keep the larger.
void cScene61::RaiseLevel(int param)
{
    const float v = LevelFor(param);
    if (m_level.GetElapsed() < v)
        m_level.SetElapsed(v);
}

void cScene61::PlayLoop()
{
    cSoundEngine::Instance().PlaySfx(kLoopSound, 1.0f, 0.0f, 0.0f, 0, true);
}
