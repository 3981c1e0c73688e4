#pragma once
#include "Engine/dev/sound/cSoundEngine.h"
#include "HudTestSupport.h"
#include "game/state/cHintTarget.h"
#include "platform/audio/SoundSystem.h"
#include "support/VorbisTestFile.h"

#include <initializer_list>
#include <map>
#include <string>

namespace hudtest {

// The HUD over a sound engine on a driven mixer, with the effects the test names loaded under
// their ids (three seconds each, so they still play when the test looks).
class HudSoundTest : public HudTest {
protected:
    void TearDown() override
    {
        if (m_sound) {
            cSoundEngine::Destroy();
            plat::sound::Close();
            plat::sound::SetOutput(plat::sound::Output::Device);
        }
        HudTest::TearDown();
    }

    void LoadSounds(std::initializer_list<int> ids)
    {
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        m_sound = true;
        testsupport::VorbisSpec spec;
        spec.rate = 22050;
        spec.channels = 1;
        spec.frames = 22050 * 3;
        const std::string bytes = testsupport::MakeVorbis(spec);
        for (int id : ids) {
            const std::string path = "sfx/" + std::to_string(id) + ".ogg";
            Write(path, bytes);
            ASSERT_TRUE(cSoundEngine::Instance().LoadSound(std::wstring(path.begin(), path.end()).c_str(), id, false));
        }
    }
    static bool Playing(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }

    bool m_sound = false;
};

// Scenes as the scene container reaches them: a hint request to the active scene, or one
// asked of scene N by the HUD's search, is answered from a table the test fills.
class FakeScenes {
public:
    enum class eAnswer { Nothing, Point, CloseUpNothing, Silent };
    struct sScene {
        eAnswer answer = eAnswer::Silent;
        float x = 0.0f;
        float y = 0.0f;
        int parent = -1; // what a close-up reports
    };

    FakeScenes() = default;
    // After the fixture's set-up, which clears the event hook.
    void Install()
    {
        guimgr::OnEvent() = [this](int id, void*, int param) {
            if (id == EVT_HINT_ASK_SCENE) {
                asked.push_back(param);
                Answer(param);
            } else if (id == EVT_HINT_REQUEST && param < 0) {
                Answer(active);
            }
        };
    }
    ~FakeScenes() { guimgr::OnEvent() = nullptr; }
    FakeScenes(const FakeScenes&) = delete;
    FakeScenes& operator=(const FakeScenes&) = delete;

    void Nothing(int scene) { scenes[scene] = {eAnswer::Nothing}; }
    void Point(int scene, float x, float y) { scenes[scene] = {eAnswer::Point, x, y}; }
    void CloseUp(int scene, int parent) { scenes[scene] = {eAnswer::CloseUpNothing, 0.0f, 0.0f, parent}; }

    int active = -1;
    std::map<int, sScene> scenes;
    std::vector<int> asked;

private:
    void Answer(int scene)
    {
        auto it = scenes.find(scene);
        if (it == scenes.end())
            return;
        cEventQueue& queue = cEventQueue::Instance();
        switch (it->second.answer) {
        case eAnswer::Nothing:
            queue.Post(EVT_HINT_NONE, nullptr, scene);
            break;
        case eAnswer::Point: {
            cHintTarget target;
            target.x = it->second.x;
            target.y = it->second.y;
            queue.Post(EVT_HINT_SHOW_POS, &target, -1);
            break;
        }
        case eAnswer::CloseUpNothing:
            queue.Post(EVT_HINT_NONE_REDIRECT, nullptr, it->second.parent);
            break;
        case eAnswer::Silent:
            break;
        }
    }
};

} // namespace hudtest
