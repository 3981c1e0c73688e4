#pragma once
#include "game/framework/actions/ActionList.h"
#include "game/framework/actions/CPlay.h"
#include "game/framework/actions/iDialoguePlayer.h"
#include "game/framework/dialogs/cNPCDialogsAdapter.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/CSOVideo.h"
#include "game/scenekit/cCloseUpObject.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cHiddenObjectScene.h"
#include "game/state/cSceneTable.h"
#include "support/KeptGeneratedFiles.h"
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "tools/datagen/GreyboxGenerator.h"
#include "tools/datagen/Manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace scenekit_test {

// The test of one data-driven scene: what HandBuiltSceneTest gives (the scene, entering and
// leaving it, sound, clicks, bits, texts), with the scene's own files made from the
// placeholder-data manifests: WriteSceneFiles writes every file the manifests list under the
// scene's folder (its "scene.mis" and "animations.anim" among them), which Init then reads
// through the real loaders. Files that another folder's manifest lists ("data/Common/",
// "data/ui/") are written from there with WriteManifestFiles, never copied into the scene's
// manifest.
//
// A lookup of an id the scene files lack fails the test, with the id and the group.
template <class TScene>
class DataDrivenSceneTest : public HandBuiltSceneTest<TScene> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest<TScene>::SetUp();
        cCloseUpObject::ResetMarkerCounters();
        cDataDrivenScene::SetLookupMissHandler(&FailLookup);
        cHiddenObjectScene::SetLookupMissHandler(&FailLookup);
    }
    void TearDown() override
    {
        HandBuiltSceneTest<TScene>::TearDown();
        for (auto undo = m_undoParts.rbegin(); undo != m_undoParts.rend(); ++undo)
            (*undo)();
        m_undoParts.clear();
        Actions::ReleaseActions();
        cDataDrivenScene::SetLookupMissHandler(nullptr);
        cHiddenObjectScene::SetLookupMissHandler(nullptr);
        cCloseUpObject::ResetMarkerCounters();
    }

    // The parts of the game that scene files call on, as the game installs them at start-up;
    // undone at tear-down. Exits always travel as in the game.
    enum GamePart : unsigned {
        kGameObjects = 1u << 0,
        kFlowgraphs = 1u << 1,
        kVideos = 1u << 2,
        kDialogues = 1u << 3,
    };
    void InstallGameParts(unsigned parts)
    {
        SetSceneTravelEventMapper(&cSceneTable::SceneNumberToTravelEvent);
        m_undoParts.push_back([] { SetSceneTravelEventMapper(nullptr); });
        if (parts & kGameObjects) {
            cSOGameObject::InstallFactory();
            m_undoParts.push_back([] { iFrameworkScene::SetGameObjectFactory(nullptr); });
        }
        if (parts & kFlowgraphs) {
            InstallFlowgraphFactory();
            m_undoParts.push_back([] { iFrameworkScene::SetFlowgraphFactory(nullptr); });
        }
        if (parts & kVideos) {
            CSOVideo::InstallFactory();
            m_undoParts.push_back([] {
                iFrameworkScene::SetVideoObjectFactory(nullptr);
                Actions::SetVideoClipLookup(nullptr);
            });
        }
        if (parts & kDialogues) {
            cNPCDialogsAdapter::Install();
            m_undoParts.push_back([] { Actions::SetDialoguePlayer(nullptr); });
        }
    }

    // Tests of the scene base bring a manifest of their own instead of the repository's.
    void UseManifest(const std::string& text)
    {
        datagen::Manifest manifest = datagen::ParseManifest(text, "test");
        ASSERT_TRUE(manifest.Ok()) << manifest.errors.front().where << ": " << manifest.errors.front().message;
        m_entries = std::move(manifest.entries);
        m_loaded = true;
    }
    // Every manifest file under the scene's folder; answers how many were written.
    int WriteSceneFiles() { return WriteManifestFiles(this->m_scene.GetFolder()); }
    // Every manifest file under the folder (spelt as any manifest spells it).
    int WriteManifestFiles(const std::string& folder)
    {
        LoadManifests();
        datagen::GreyboxGenerator generator(DATAGEN_TEMPLATES_DIR);
        generator.UseCache(&KeptGeneratedFiles());
        const std::string prefix = Folded(folder);
        int written = 0;
        for (const datagen::ManifestEntry& entry : m_entries) {
            if (Folded(entry.path).rfind(prefix, 0) != 0)
                continue;
            const std::string* bytes = Generated(generator, entry);
            if (!bytes)
                continue;
            this->Tree().Write(SpeltAsInTree(entry.path), *bytes);
            ++written;
        }
        return written;
    }

    // The component of the group, or null (no failure).
    iGUIComponent* Find(int group, int id) { return this->Component(group, id); }
    // How many components of the group carry the id.
    int CountInGroup(int group, int id)
    {
        cGUIMenu* menu = this->Gui().FindGroup(group);
        int n = 0;
        for (int i = 0; menu && i < menu->GetComponentCount(); ++i)
            n += menu->GetComponentAt(i)->GetId() == id;
        return n;
    }
    // An enabled hotspot with its click and hover events.
    void ExpectSpot(int group, int id, int click, int cursor)
    {
        iGUIComponent* c = Find(group, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(c->IsEnabled()) << id;
        EXPECT_EQ(c->GetClickEvent(0.0f, 0.0f), click) << id;
        EXPECT_EQ(c->GetHoverEvent(0.0f, 0.0f), cursor) << id;
    }
    // A hint request on a clear record of events.
    void AskHint()
    {
        this->Recorder().Clear();
        this->Post(EVT_HINT_REQUEST);
    }
    // The one answer points at the scene pixel (kept on the screen when asked).
    void ExpectHintAtScenePoint(int x, int y, bool kept = false)
    {
        const Vec2 at = ToScenePoint(x, y);
        ExpectHintAnswer(this->Recorder(), kept ? HintKeptAt(at.x, at.y) : HintAt(at.x, at.y));
    }

private:
    static void FailLookup(int group, int id)
    {
        ADD_FAILURE() << "the scene files lack component " << id << " of group " << group;
    }
    void LoadManifests()
    {
        if (m_loaded)
            return;
        // Read once a process: many tests in one process would otherwise parse every manifest
        // again each.
        static const datagen::Manifest manifest = datagen::LoadManifestFolder(DATAGEN_MANIFESTS_DIR);
        EXPECT_TRUE(manifest.Ok());
        m_entries = manifest.entries;
        m_loaded = true;
    }
    // The entry's file as the generator makes it, made once a process for each distinct entry
    // (the generator is deterministic); null after reporting the generator's error.
    static const std::string* Generated(datagen::GreyboxGenerator& generator, const datagen::ManifestEntry& entry)
    {
        static std::map<std::string, std::string> made;
        std::string key = entry.path + '\n' + entry.kind;
        for (const auto& [name, value] : entry.keys)
            key += '\n' + name + '=' + value;
        for (const std::string& line : entry.block)
            key += "\n|" + line;
        if (auto it = made.find(key); it != made.end())
            return &it->second;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!generator.Build(entry, bytes, error)) {
            ADD_FAILURE() << entry.where << ": " << error;
            return nullptr;
        }
        return &made.emplace(std::move(key), std::string(bytes.begin(), bytes.end())).first->second;
    }
    // The path with each folder spelt as the tree already has it: a folder the code spells
    // two ways is one folder, as the generator makes it.
    std::string SpeltAsInTree(const std::string& path) const
    {
        namespace fs = std::filesystem;
        fs::path spelt;
        const fs::path whole(path);
        const fs::path file = whole.filename();
        for (const fs::path& element : whole.parent_path()) {
            fs::path chosen = element;
            std::error_code ec;
            const fs::path dir = this->Tree().Path() / spelt;
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_directory() && Folded(it->path().filename().string()) == Folded(element.string())) {
                    chosen = it->path().filename();
                    break;
                }
            spelt /= chosen;
        }
        return (spelt / file).generic_string();
    }
    static std::string Folded(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    }

    std::vector<datagen::ManifestEntry> m_entries;
    bool m_loaded = false;
    std::vector<void (*)()> m_undoParts;
};

} // namespace scenekit_test
