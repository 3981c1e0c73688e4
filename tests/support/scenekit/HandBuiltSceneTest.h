#pragma once
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/VorbisTestFile.h"
#include "support/scenekit/SceneKitTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace scenekit_test {

// The framework's hand-over of every event to the sound engine; one function for every test,
// so that the queue lists it once.
inline void ForwardEventToSoundEngine(int eventId, void* data, int param)
{
    cSoundEngine::Instance().OnEvent(eventId, data, param);
}

// The test of one hand-built scene: the scene, entered and left by the test and left at
// tear-down when it is still in, and a sound engine on a mixer the test drives, closed at
// tear-down when the test opened it.
template <class TScene>
class HandBuiltSceneTest : public SceneKitTest {
protected:
    void TearDown() override
    {
        if (m_entered)
            Leave(m_scene);
        CloseSound();
        SceneKitTest::TearDown();
    }

    void EnterScene()
    {
        Enter(m_scene);
        m_entered = true;
    }
    void LeaveScene()
    {
        Leave(m_scene);
        m_entered = false;
    }

    void OpenSound()
    {
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        m_sound = true;
    }
    void CloseSound()
    {
        if (!m_sound)
            return;
        cSoundEngine::Destroy();
        plat::sound::Close();
        plat::sound::SetOutput(plat::sound::Output::Device);
        m_sound = false;
    }
    // From now on the sound engine hears every event, as the framework hands them to it in the
    // game: a fade that ends stops its sound. It stays a listener for the rest of the run (it
    // acts on nothing while no engine is open).
    static void HearSoundEvents() { cEventQueue::Instance().AddListener(&ForwardEventToSoundEngine); }
    // Frames with the sound engine's and the sound players' own updates: fades run, unloaded
    // sounds go and stopped ones tell the scene.
    void RunWithSound(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep) {
            Frame(kFrameStep);
            cSoundEngine::Instance().Update();
            UpdateSoundPlayers(&cEventQueue::Instance());
        }
    }
    // A mono tone of the seconds at 22050 Hz as folder + file for each file.
    void WriteTones(const std::string& folder, std::initializer_list<std::string> files, int seconds = 1)
    {
        const std::string tone = Tone(seconds);
        for (const std::string& file : files)
            Tree().Write(folder + file, tone);
    }
    // The same as folder + id + ".ogg" for each sound id.
    void WriteTones(const std::string& folder, std::initializer_list<int> ids, int seconds = 1)
    {
        const std::string tone = Tone(seconds);
        for (int id : ids)
            Tree().Write(folder + std::to_string(id) + ".ogg", tone);
    }
    static std::string Tone(int seconds)
    {
        testsupport::VorbisSpec spec;
        spec.rate = 22050;
        spec.channels = 1;
        spec.frames = 22050 * seconds;
        return testsupport::MakeVorbis(spec);
    }

    void Post(int id, void* data = nullptr, int param = -1) { cEventQueue::Instance().Post(id, data, param, 0.0f); }
    // A click of the component as the GUI posts it.
    void Click(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        ASSERT_NE(c, nullptr) << id;
        Post(c->GetClickEvent(0.0f, 0.0f), c, c->GetEventTag());
    }
    // The HUD's dialogue picture in its group, shown, for scenes that hide it and give it back;
    // null when the group or the picture cannot be made.
    cWindow* AddHudPicture()
    {
        if (!Gui().FindGroup(kHudDialogueGroup) && !Gui().AddGroup(kHudDialogueGroup))
            return nullptr;
        cWindow* picture = Gui().AddWindow(kHudDialogueGroup);
        if (picture)
            picture->Init(0, kHudDialoguePicture, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        return picture;
    }
    // Fails the test for each of the scene's private steps still pending and for each id of
    // first..last (none when first > last) still pending; true when nothing is.
    bool NothingOfTheScenePending(int first = 0, int last = -1)
    {
        cEventQueue& queue = cEventQueue::Instance();
        bool none = true;
        for (int id = first; id <= last; ++id)
            if (queue.IsPending(id)) {
                ADD_FAILURE() << "pending " << id;
                none = false;
            }
        for (int k = 0; k < 1000; ++k)
            if (queue.IsPending(ScenePrivateEvent(m_scene.GetSceneNumber(), k))) {
                ADD_FAILURE() << "pending step " << k;
                none = false;
            }
        return none;
    }
    // A bit of the scene's record in the current profile.
    bool Bit(int bit) { return Record().GetBit(bit); }
    // The record of the scene (another scene's when given) in the current profile.
    cSceneRecord& Record(int scene) { return Profile().Get().GetSceneRecord(scene); }
    cSceneRecord& Record() { return Record(m_scene.GetSceneNumber()); }

    // The group id of the scene's view k (0: the location), as the scene itself counts it.
    int Group(int k = 0) const
    {
        if constexpr (requires { m_scene.GetGroupId(k); })
            return m_scene.GetGroupId(k);
        else if constexpr (requires { m_scene.GetSceneGuid(); })
            return k == 0 ? m_scene.GetSceneGuid() : SceneGroupId(m_scene.GetSceneNumber(), k);
        else
            return SceneGroupId(m_scene.GetSceneNumber(), k);
    }
    // The scene's private event k.
    int Step(int k) const
    {
        if constexpr (requires { m_scene.GetPrivateEvent(k); })
            return m_scene.GetPrivateEvent(k);
        else
            return ScenePrivateEvent(m_scene.GetSceneNumber(), k);
    }
    // The component of the group is there and shown / takes input; its alpha, -1 when it is
    // missing. Without a group: the scene's location (Group(0)).
    bool Visible(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsVisible();
    }
    bool Visible(int id) { return Visible(Group(), id); }
    bool Enabled(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsEnabled();
    }
    bool Enabled(int id) { return Enabled(Group(), id); }
    float Alpha(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c ? c->GetAlpha() : -1.0f;
    }
    float Alpha(int id) { return Alpha(Group(), id); }
    // The text of the last EVT_SHOW_TEXT as the recorder copied it, empty when there was none.
    std::wstring LastText()
    {
        const sRecordedEvent* text = Recorder().Last(EVT_SHOW_TEXT);
        return text && text->Payload<std::wstring>() ? *text->Payload<std::wstring>() : std::wstring();
    }
    // Seconds of frames until done() holds, or -1 after the limit.
    double RunUntilTrue(const std::function<bool()>& done, double limit)
    {
        for (double t = 0.0; t <= limit; t += kFrameStep) {
            if (done())
                return t;
            Frame(kFrameStep);
        }
        return -1.0;
    }

    TScene m_scene;
    bool m_entered = false;
    bool m_sound = false;
};

} // namespace scenekit_test
