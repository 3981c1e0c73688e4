#pragma once
// A sound engine on the manual mix output, a fake clock and an event recorder: every test
// drives whole frames (mix, queue update, engine update, players update) by hand.
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/Clock.h"
#include "platform/os/Random.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace soundtest {

struct Posted {
    int id;
    void* data;
    int param;
};

inline std::vector<Posted>& Events()
{
    static std::vector<Posted> events;
    return events;
}

// Stands in for the framework's listener: records the sound events and hands every event to
// the engine.
inline void Listen(int id, void* data, int param)
{
    if (id >= 104000 && id <= 104018)
        Events().push_back({id, data, param});
    cSoundEngine::Instance().OnEvent(id, data, param);
}

inline std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

class SoundFixture : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;

    void SetUp() override
    {
        GetLogger().WriteEveryLine();
        GetLogger().SetPath(Wide(dir / "log.txt").c_str());
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cEventQueue::Instance().Reset();
        Events().clear();
        cEventQueue::Instance().AddListener(&Listen);
    }

    void TearDown() override
    {
        cSoundEngine::Destroy();
        plat::sound::Close();
        plat::sound::SetOutput(plat::sound::Output::Device);
        plat::SetRandomSource(nullptr);
        cEventQueue::Instance().Reset();
    }

    cSoundEngine& Engine() { return cSoundEngine::Instance(); }

    // A sound file of the given length; a quiet tone unless a signal is given.
    std::wstring MakeSound(const std::string& name, double seconds, int rate = kRate)
    {
        testsupport::VorbisSpec spec;
        spec.rate = rate;
        spec.frames = static_cast<int64_t>(std::llround(seconds * rate));
        return Wide(dir.Write(name, testsupport::MakeVorbis(spec)));
    }

    // One logic frame of dt seconds, in the framework's order.
    void Frame(double dt = 1.0 / 60)
    {
        clock.Advance(dt);
        int frames = static_cast<int>(std::lround(dt * plat::sound::OutputRate()));
        m_mix.resize(static_cast<size_t>(std::max(frames, 1)) * 2);
        if (frames > 0)
            plat::sound::MixManual(m_mix.data(), frames);
        cEventQueue::Instance().Update();
        if (cSoundEngine::Instance().IsActive())
            cSoundEngine::Instance().Update();
        UpdateSoundPlayers(&cEventQueue::Instance());
        cEventQueue::Instance().ClearFrameLog();
    }

    void Run(double seconds, double dt = 1.0 / 60)
    {
        for (double t = 0; t < seconds - 1e-9; t += dt)
            Frame(dt);
    }

    static int Count(int id, int param)
    {
        int n = 0;
        for (auto& e : Events())
            n += e.id == id && e.param == param;
        return n;
    }

    static int Count(int id)
    {
        int n = 0;
        for (auto& e : Events())
            n += e.id == id;
        return n;
    }

    std::string Log() const { return TempDir::Read(dir / "log.txt"); }

    bool LogHas(const std::string& source, int line) const
    {
        return Log().find("--->Error in file: " + source + ", on line:" + std::to_string(line) + "\r\n")
            != std::string::npos;
    }

    // The sound is on a channel, audible (not paused) and not ended.
    static bool Sounding(const cFMODPlayer* player, int soundId)
    {
        const cSoundEntry* e = player ? player->FindEntry(soundId) : nullptr;
        return e && e->channel >= 0 && !e->paused && plat::sound::IsPlaying(e->channel)
            && !plat::sound::GetMixer()->GetPaused(e->channel);
    }

    // Source frame the sound's channel is at, or -1.
    static int64_t Position(const cFMODPlayer* player, int soundId)
    {
        const cSoundEntry* e = player ? player->FindEntry(soundId) : nullptr;
        if (!e || e->channel < 0)
            return -1;
        return plat::sound::GetMixer()->GetPosition(e->channel);
    }

    TempDir dir;
    plat::FakeClock clock;

private:
    std::vector<float> m_mix;
};

} // namespace soundtest
