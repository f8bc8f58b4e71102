#pragma once
// ProcedureLoadAssembly: loads the supplementary metadata of the ahead-of-
// time compiled modules and the game-logic modules from text assets of the
// default package, then calls the static `Entrance` of the type "GameApp" in
// the main module with one argument, the list of loaded modules in load
// order, and moves on to ProcedureStartGame.
//
// The metadata requests are all issued at once and answer in any order; the
// modules load strictly one after another, in the order of the update
// settings, and do not wait for the metadata. A module travels as two text
// assets: "<name>" with its bytes and "<name>.sig" with its signature, which
// must verify with the trusted key (CodeTrust.h) before anything of the
// module is mapped. A text asset's name is its file name up to the first
// dot, so the main module is recognised by its name with or without ".dll".
//
// Any failure, including an error escaping the load, is a fatal log entry;
// the first one shows the fatal dialog, whose only button quits.
//
// Main thread only.
#include <memory>
#include <string>

#include "Engine/Code/CodeModule.h"
#include "Engine/Resources/TextAsset.h"
#include "GameScripts/Procedure/ProcedureBase.h"
#include "RovuzoVurozarur/Runtime/Core/UpdateSetting.h"

namespace Procedure {

class ProcedureLoadAssembly final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

protected:
    void OnInit(const ProcedureOwner& procedureOwner) override;
    void OnEnter(const ProcedureOwner& procedureOwner) override;
    void OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;

private:
    Engine::Task<> LoadAssembly(std::uint64_t entry);
    Engine::Task<> LoadAssemblyInternal(std::uint64_t entry);
    void LoadMetadataForAOTAssembly();
    void LoadMetadataAssetSuccess(const std::string& location, std::shared_ptr<Engine::TextAsset> textAsset);
    void LoadAssetSuccess(const std::string& location, std::shared_ptr<Engine::TextAsset> textAsset,
                          std::shared_ptr<Engine::TextAsset> signature);
    std::optional<Engine::Code::CodeModule> GetMainLogicAssembly();
    void AllAssemblyLoadComplete(const ProcedureOwner& procedureOwner);
    void RecomputeCompletion();
    void ReportFatalLoadError(const std::string& detail);
    bool IsMainModule(const std::string& name) const;

    ProcedureOwner _procedureOwner;
    std::shared_ptr<RovuzoVurozarur::UpdateSetting> _setting;
    int _loadAssetCount = 0;
    int _loadMetadataAssetCount = 0;
    int _failureAssetCount = 0;
    int _failureMetadataAssetCount = 0;
    bool _loadAssemblyWait = false;
    bool _loadMetadataAssemblyWait = false;
    bool _loadAssemblyComplete = false;
    bool _loadMetadataAssemblyComplete = false;
    bool _hasFatalError = false;
    // Whether every request of a list has been issued.
    bool _allAssembliesRequested = false;
    bool _allMetadataRequested = false;
    Engine::Code::CodeModuleList _hotfixAssemblyList;
    std::optional<Engine::Code::CodeModule> _mainLogicAssembly;
};

}  // namespace Procedure
