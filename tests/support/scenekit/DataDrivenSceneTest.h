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
#include "support/scenekit/ManifestFiles.h"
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
        m_parts.Undo();
        Actions::ReleaseActions();
        cDataDrivenScene::SetLookupMissHandler(nullptr);
        cHiddenObjectScene::SetLookupMissHandler(nullptr);
        cCloseUpObject::ResetMarkerCounters();
    }

    // The parts of the game that scene files call on, as the game installs them at start-up;
    // undone at tear-down.
    enum GamePart : unsigned {
        kGameObjects = GameParts::kGameObjects,
        kFlowgraphs = GameParts::kFlowgraphs,
        kVideos = GameParts::kVideos,
        kDialogues = GameParts::kDialogues,
    };
    void InstallGameParts(unsigned parts) { m_parts.Install(parts); }

    // Tests of the scene base bring a manifest of their own instead of the repository's.
    void UseManifest(const std::string& text) { m_files.Use(text); }
    // Every manifest file under the scene's folder; answers how many were written.
    int WriteSceneFiles() { return WriteManifestFiles(this->m_scene.GetFolder()); }
    // Every manifest file under the folder (spelt as any manifest spells it).
    int WriteManifestFiles(const std::string& folder) { return m_files.Write(this->Tree(), folder); }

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
    ManifestFiles m_files;
    GameParts m_parts;
};

} // namespace scenekit_test
