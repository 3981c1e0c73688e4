#pragma once
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/utils.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <deque>
#include <string>

namespace scenekit_test {

// Makes a current profile in a test folder and fills in the progress a scene reads: scene
// bits, objects found, used and held, difficulty, tutorial bits and a scene's extra text. The
// held objects belong to the builder, so it must outlive the test's use of the profile.
class ProfileBuilder {
public:
    // folder: where the profile file may be written (a temp folder), with its final '/'.
    explicit ProfileBuilder(const std::string& folder)
    {
        cPlayerProfileDB& db = cPlayerProfileDB::Instance();
        db.Clear();
        db.SetFolder(std::wstring(folder.begin(), folder.end()).c_str());
        db.CreateProfile(L"tester");
        m_profile = db.GetCurrentProfile();
    }
    ~ProfileBuilder()
    {
        if (m_profile)
            m_profile->heldItem = nullptr;
        cPlayerProfileDB::Instance().Clear();
    }
    ProfileBuilder(const ProfileBuilder&) = delete;
    ProfileBuilder& operator=(const ProfileBuilder&) = delete;

    cPlayerProfile& Get() { return *m_profile; }

    ProfileBuilder& Difficulty(int mode)
    {
        m_profile->gameDifficulty = mode;
        return *this;
    }
    ProfileBuilder& TutBits(std::initializer_list<int> bits)
    {
        for (int bit : bits)
            setBit(m_profile->tutbits, bit, true);
        return *this;
    }
    ProfileBuilder& Bit(int scene, int bit, bool on = true)
    {
        m_profile->GetSceneRecord(scene).SetBit(bit, on);
        return *this;
    }
    ProfileBuilder& Visited(int scene)
    {
        m_profile->MarkSceneVisited(scene);
        return *this;
    }
    ProfileBuilder& Found(int itemId)
    {
        m_profile->MarkItemFound(itemId);
        return *this;
    }
    ProfileBuilder& Used(int itemId)
    {
        m_profile->MarkItemFound(itemId);
        m_profile->MarkItemUsed(itemId);
        return *this;
    }
    // On the cursor; -1 lets go.
    ProfileBuilder& Held(int itemId)
    {
        if (itemId < 0) {
            m_profile->heldItem = nullptr;
            return *this;
        }
        m_held.emplace_back();
        m_held.back().SetId(itemId);
        m_profile->heldItem = &m_held.back();
        return *this;
    }
    ProfileBuilder& ExtraInfo(int scene, const std::wstring& text)
    {
        m_profile->GetSceneRecord(scene).extrainfo = text;
        return *this;
    }

private:
    cPlayerProfile* m_profile = nullptr;
    std::deque<cInventoryObject> m_held;
};

} // namespace scenekit_test
