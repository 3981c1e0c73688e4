#pragma once
#include "game/framework/actions/ActionList.h"
#include "game/framework/actions/CPlay.h"
#include "game/framework/actions/iDialoguePlayer.h"
#include "game/framework/dialogs/cNPCDialogsAdapter.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/iFrameworkScene.h"
#include "game/framework/sceneobjects/CSOVideo.h"
#include "game/state/cSceneTable.h"
#include "support/KeptGeneratedFiles.h"
#include "support/TempDir.h"
#include "tools/datagen/GreyboxGenerator.h"
#include "tools/datagen/Manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace scenekit_test {

// The parts of the game that scene files call on, as the game installs them at start-up; undone
// by Undo (or when the object goes). Exits always travel as in the game.
class GameParts {
public:
    enum Part : unsigned {
        kGameObjects = 1u << 0,
        kFlowgraphs = 1u << 1,
        kVideos = 1u << 2,
        kDialogues = 1u << 3,
        kAll = 15u,
    };
    GameParts() = default;
    GameParts(const GameParts&) = delete;
    GameParts& operator=(const GameParts&) = delete;
    ~GameParts() { Undo(); }

    void Install(unsigned parts)
    {
        SetSceneTravelEventMapper(&cSceneTable::SceneNumberToTravelEvent);
        m_undo.push_back([] { SetSceneTravelEventMapper(nullptr); });
        if (parts & kGameObjects) {
            cSOGameObject::InstallFactory();
            m_undo.push_back([] { iFrameworkScene::SetGameObjectFactory(nullptr); });
        }
        if (parts & kFlowgraphs) {
            InstallFlowgraphFactory();
            m_undo.push_back([] { iFrameworkScene::SetFlowgraphFactory(nullptr); });
        }
        if (parts & kVideos) {
            CSOVideo::InstallFactory();
            m_undo.push_back([] {
                iFrameworkScene::SetVideoObjectFactory(nullptr);
                Actions::SetVideoClipLookup(nullptr);
            });
        }
        if (parts & kDialogues) {
            cNPCDialogsAdapter::Install();
            m_undo.push_back([] { Actions::SetDialoguePlayer(nullptr); });
        }
    }
    void Undo()
    {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
            (*undo)();
        m_undo.clear();
    }

private:
    std::vector<void (*)()> m_undo;
};

// The files of the placeholder-data manifests (the repository's, or a test's own) written into a
// test tree as the generator makes them.
class ManifestFiles {
public:
    // A test's own manifest instead of the repository's.
    void Use(const std::string& text)
    {
        datagen::Manifest manifest = datagen::ParseManifest(text, "test");
        ASSERT_TRUE(manifest.Ok()) << manifest.errors.front().where << ": " << manifest.errors.front().message;
        m_entries = std::move(manifest.entries);
        m_loaded = true;
    }
    // Every manifest file under the folder (spelt as any manifest spells it); answers how many
    // were written.
    int Write(const TempDir& tree, const std::string& folder)
    {
        const std::string prefix = Folded(folder);
        return WriteIf(tree, [&](const datagen::ManifestEntry& entry) { return Folded(entry.path).rfind(prefix, 0) == 0; });
    }
    // Every manifest file the test picks.
    int WriteIf(const TempDir& tree, const std::function<bool(const datagen::ManifestEntry&)>& pick)
    {
        Load();
        datagen::GreyboxGenerator generator(DATAGEN_TEMPLATES_DIR);
        generator.UseCache(&KeptGeneratedFiles());
        int written = 0;
        for (const datagen::ManifestEntry& entry : m_entries) {
            if (!pick(entry))
                continue;
            const std::string* bytes = Generated(generator, entry);
            if (!bytes)
                continue;
            tree.Write(SpeltAsInTree(tree, entry.path), *bytes);
            ++written;
        }
        return written;
    }

    static std::string Folded(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    }

private:
    void Load()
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
    static std::string SpeltAsInTree(const TempDir& tree, const std::string& path)
    {
        namespace fs = std::filesystem;
        fs::path spelt;
        const fs::path whole(path);
        const fs::path file = whole.filename();
        for (const fs::path& element : whole.parent_path()) {
            fs::path chosen = element;
            std::error_code ec;
            const fs::path dir = tree.Path() / spelt;
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_directory() && Folded(it->path().filename().string()) == Folded(element.string())) {
                    chosen = it->path().filename();
                    break;
                }
            spelt /= chosen;
        }
        return (spelt / file).generic_string();
    }

    std::vector<datagen::ManifestEntry> m_entries;
    bool m_loaded = false;
};

} // namespace scenekit_test
