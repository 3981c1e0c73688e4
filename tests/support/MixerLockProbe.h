#pragma once
// Watches every open and read of a data file while it lives and looks, at each, from another
// thread, at the mixer as its device would: whether its lock can be taken, whether the mix
// could reach more decoders than those of the other sounds playing (one of the file's own, whose
// reads would wait on this one's), and, when neither, whether a mix step there hears the other
// sounds and leaves the voice being worked on where it stands (tests only).
#include "platform/audio/AudioMixer.h"
#include "platform/os/DataFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace testsupport {

class MixerLockProbe {
public:
    // others: the decoders of the other sounds playing meanwhile; voice: the one being worked on.
    MixerLockProbe(plat::AudioMixer& mixer, int others, int voice)
        : m_mixer(mixer)
        , m_others(others)
        , m_voice(voice)
    {
        Current() = this;
        m_previous = plat::SetDataFileAccessWatch(&OnAccess);
    }
    ~MixerLockProbe()
    {
        plat::SetDataFileAccessWatch(m_previous);
        Current() = nullptr;
    }
    MixerLockProbe(const MixerLockProbe&) = delete;
    MixerLockProbe& operator=(const MixerLockProbe&) = delete;

    // Opens and reads of a data file seen.
    int Accesses() const { return m_accesses; }
    // Of them, those made while the mixer's lock was held.
    int UnderLock() const { return m_underLock; }
    // Of them, those made while the mix could reach a decoder more than the others'.
    int WithOwnDecoderInReach() const { return m_ownInReach; }
    // Mix steps at them that were silent.
    int SilentMixes() const { return m_silentMixes; }
    // Mix steps at them that moved the voice being worked on: it was heard before it was ready.
    int VoiceMoved() const { return m_voiceMoved; }

private:
    static MixerLockProbe*& Current()
    {
        static MixerLockProbe* current = nullptr;
        return current;
    }

    static bool& OnProbeThread()
    {
        thread_local bool probing = false;
        return probing;
    }

    static void OnAccess()
    {
        MixerLockProbe* probe = Current();
        if (!probe || OnProbeThread())
            return;
        ++probe->m_accesses;
        std::thread([probe] {
            OnProbeThread() = true;
            std::recursive_mutex& lock = probe->m_mixer.Mutex();
            if (!lock.try_lock()) {
                ++probe->m_underLock;
                return;
            }
            // A mix step that reached the file's own decoder could wait on this read for good.
            if (probe->m_mixer.OpenDecoderCount() > probe->m_others) {
                ++probe->m_ownInReach;
            } else {
                // More than a voice keeps decoded: a voice the mix should pass by would run dry.
                std::vector<float> out(2 * 8192);
                const int64_t at = probe->m_mixer.GetPosition(probe->m_voice);
                probe->m_mixer.Mix(out.data(), 8192);
                if (std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }))
                    ++probe->m_silentMixes;
                if (probe->m_mixer.GetPosition(probe->m_voice) != at)
                    ++probe->m_voiceMoved;
            }
            lock.unlock();
        }).join();
    }

    plat::AudioMixer& m_mixer;
    int m_others = 0;
    int m_voice = 0;
    plat::DataFileAccessWatch m_previous = nullptr;
    std::atomic<int> m_accesses{0};
    std::atomic<int> m_underLock{0};
    std::atomic<int> m_ownInReach{0};
    std::atomic<int> m_silentMixes{0};
    std::atomic<int> m_voiceMoved{0};
};

// What every row of file work expects of the probe once the call is made.
inline void ExpectNoSoundWaited(const MixerLockProbe& probe)
{
    EXPECT_GT(probe.Accesses(), 0) << "the call opens or reads a file";
    EXPECT_EQ(probe.UnderLock(), 0) << "of " << probe.Accesses() << " opens and reads, with the mixer's lock held";
    EXPECT_EQ(probe.WithOwnDecoderInReach(), 0)
        << "of " << probe.Accesses() << " opens and reads, with a decoder of the file in the mix's reach";
    EXPECT_EQ(probe.SilentMixes(), 0) << "the other sound is heard while the disk works";
    EXPECT_EQ(probe.VoiceMoved(), 0) << "the sound worked on is heard before its position is set";
}

} // namespace testsupport
