// The cache clearing state: files the start-up packages no longer use go,
// the built-in ones stay, and the boot moves on to the preload; a failure
// offers the download-error dialog.
#include <gtest/gtest.h>

#include "GameScripts/Procedure/ProcedureClearCache.h"
#include "GameScripts/Procedure/ProcedureCreateDownloader.h"
#include "GameScripts/Procedure/ProcedureLoadAssembly.h"
#include "GameScripts/Procedure/ProcedurePreload.h"
#include "GameScripts/Procedure/ProcedureStartGame.h"
#include "ProcedureFixture.h"

namespace {

using namespace ProcedureTesting;
using namespace Procedure;

class ClearCache : public ProcedureTest {
protected:
    void Start() {
        Run<ProcedureClearCache, ProcedurePreload, ProcedureCreateDownloader, ProcedureLoadAssembly,
            ProcedureStartGame>();
    }
};

TEST_F(ClearCache, UnusedCacheFilesGoAndTheBootMovesOnToThePreload) {
    Pack("v13", BuiltinDir());
    SetUpPackage(InitializedModule(PlayMode::HostPlayMode));
    const fs::path stray = CacheDir() / "Bundles" / "0123456789abcdef.bundle";
    WriteText(stray, "a bundle of an older version");
    Start();
    ASSERT_TRUE(frames.Until("the preload procedure", [&] { return In<ProcedurePreload>(); }));
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_TRUE(fs::exists(BuiltinDir() / "texts.bundle"));
    const Launcher::LoadText& texts = Launcher::LoadText::Instance();
    EXPECT_TRUE(Showed(texts.Label_Load_ClearCache));
    EXPECT_TRUE(Showed(texts.Label_Load_ClearCache_Complete));
    ASSERT_TRUE(frames.Until("the preload's end",
                             [&] { return !In<ProcedurePreload>(); }));  // its loads done before the modules go
}

TEST_F(ClearCache, AFailureOffersTheDownloadErrorDialog) {
    InitializedModule(PlayMode::HostPlayMode);
    BundleSystem::RemovePackage("Mirrowen");  // the start-up package is gone
    Start();
    ASSERT_TRUE(frames.Until("the dialog", [&] { return Dialogs() == 1; }));
    EXPECT_TRUE(In<ProcedureClearCache>());
    EXPECT_TRUE(
        console->Contains("[Launcher] dialog: " +
                          Launcher::LoadText::Format(Launcher::LoadText::Instance().Label_Load_DownloadError, "")));
}

}  // namespace
