/*
 * Checks how signed code modules are verified, loaded and listed, and how their entry methods are
 * found and called. Loaded modules stay for the life of the process and a second load of one is
 * refused, so the tests share what LoadOnce has loaded. LoadOrder records those first loads for
 * comparison with the loader's own list. A test may run alone or after others, so each one loads
 * what it needs and compares with the earlier state where that state can differ.
 */
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "Engine/Code/CodeLoader.h"
#include "Engine/Code/StaticMethod.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "Engine/Crypto/Signature.h"

namespace {

using Engine::Code::CodeLoader;
using Engine::Code::CodeLoadException;
using Engine::Code::CodeLoadFailure;
using Engine::Code::CodeModule;
using Engine::Code::CodeModuleList;
using Engine::Crypto::Bytes;

// Printed by the test module's static initialiser. If it is absent from the captured console
// output, none of the module's start-up code ran.
constexpr const char* kInitialiserLine = "CodeTestModule: static initialiser ran";

// A missing file marks the test as failed and names the path, then reading goes on with an empty
// string.
std::string ReadText(const std::string& path) {
    std::optional<std::string> text = Engine::File::ReadFile(path);
    EXPECT_TRUE(text) << path;
    return text.value_or("");
}

Bytes ReadBytes(const std::string& path) {
    const std::string text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

struct ModuleFile {
    Bytes bytes, signature;
};

ModuleFile ReadModule(const std::string& path) { return {ReadBytes(path), ReadBytes(path + ".sig")}; }

// Builds a CodeModule from the bare name to search with, so the question can be asked about a
// module that was not loaded.
bool IsListed(const std::string& name) {
    CodeModuleList modules = CodeLoader::LoadedModules();
    return std::find(modules.begin(), modules.end(), CodeModule(name)) != modules.end();
}

// A module loads once per process; the order of first loads is recorded.
std::vector<std::string>& LoadOrder() {
    static std::vector<std::string> order;
    return order;
}

CodeModule LoadOnce(const std::string& path) {
    // Keyed by path and not by module name. The same module under a second path would miss this
    // cache, and the loader would refuse it as already loaded.
    static std::map<std::string, CodeModule> loaded;
    auto it = loaded.find(path);
    if (it != loaded.end()) return it->second;
    ModuleFile file = ReadModule(path);
    CodeModule module = CodeLoader::Load(file.bytes, file.signature, ReadText(SHELL_DEV_PUBLIC_KEY));
    // Reached only when Load has returned, so a refused module enters neither the order nor the
    // cache.
    LoadOrder().push_back(module.Name());
    loaded.emplace(path, module);
    return module;
}

// Turns a refused load into its failure code. If nothing is thrown, the test is marked as failed
// and LoadFailed is returned merely to have a value, so even a test that expects LoadFailed does
// not pass by accident. Exceptions of other types go through to the test.
CodeLoadFailure FailureOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const CodeLoadException& e) {
        EXPECT_FALSE(e.Message().empty());
        return e.Failure();
    }
    ADD_FAILURE() << "the load was not refused";
    return CodeLoadFailure::LoadFailed;
}

// Throws where a test would assert, because it returns a reference and has nothing to return when
// the type or method is absent. The exception ends the test with its message.
const Engine::Member& EntranceOf(const CodeModule& module, const std::string& typeName) {
    const Engine::Type* type = module.GetType(typeName);
    if (!type) throw std::runtime_error("no type " + typeName);
    const Engine::Member* entrance = Engine::Code::FindStaticMethod(*type, "Entrance");
    if (!entrance) throw std::runtime_error("no Entrance on " + typeName);
    return *entrance;
}

TEST(CodeLoader, LoadsTheSignedSampleAndItsEntranceReceivesTheModuleList) {
    CodeModule gameLogic = LoadOnce(SHELL_GAME_LOGIC_MODULE);
    EXPECT_EQ(gameLogic.Name(), "GameLogic");
    const Engine::Type* gameApp = gameLogic.GetType("GameApp");
    ASSERT_NE(gameApp, nullptr);
    EXPECT_EQ(gameApp->ModuleName(), "GameLogic");
    EXPECT_EQ(Engine::TypeRegistry::GetType("GameApp"), nullptr) << "plain names search the runtime only";

    Engine::Console::Capture capture;
    // Arguments travel boxed in std::any, here a single module list, and the target is null
    // because the entry is static. The boxed type has to match: the string further down is refused
    // with an ArgumentException.
    std::vector<std::any> arguments{CodeModuleList{gameLogic}};
    EntranceOf(gameLogic, "GameApp").Invoke(nullptr, arguments);
    EXPECT_TRUE(capture.Contains("[GameLogic] GameApp.Entrance received 1 module(s): GameLogic"));

    std::vector<std::any> wrong{std::string("not a module list")};
    EXPECT_THROW(EntranceOf(gameLogic, "GameApp").Invoke(nullptr, wrong), Engine::ArgumentException);
}

TEST(CodeLoader, ListsEveryModuleInLoadOrderWithTheRuntimeFirst) {
    CodeModule gameLogic = LoadOnce(SHELL_GAME_LOGIC_MODULE);
    CodeModule testModule = LoadOnce(SHELL_CODE_TEST_MODULE);
    EXPECT_NE(gameLogic.GetType("GameApp"), nullptr);
    EXPECT_NE(testModule.GetType("CodeTest.Thrower"), nullptr) << "each load maps its own module";
    CodeModuleList modules = CodeLoader::LoadedModules();
    ASSERT_FALSE(modules.empty());
    EXPECT_EQ(modules.front().Name(), Engine::TypeRegistry::RuntimeModuleName());
    // Keeps the modules loaded through LoadOnce and drops the rest, such as the runtime. Comparing
    // with the recorded order and not a fixed one matters: if another test loaded CodeTestModule
    // first, both lists start with it.
    std::vector<std::string> ours;
    for (const CodeModule& m : modules)
        if (std::find(LoadOrder().begin(), LoadOrder().end(), m.Name()) != LoadOrder().end()) ours.push_back(m.Name());
    EXPECT_EQ(ours, LoadOrder());
}

TEST(CodeLoader, RefusesUnsignedOrAlteredModulesBeforeAnyOfThemRuns) {
    const ModuleFile valid = ReadModule(SHELL_CODE_TEST_MODULE);
    const ModuleFile other = ReadModule(SHELL_GAME_LOGIC_MODULE);
    // Each case spoils a valid file in one way. Flipping the lowest bit of the middle byte is sure
    // to change it, for example 0x40 to 0x41, and keeps the size. An empty signature counts as
    // unsigned, while one that is a byte short counts as a bad signature.
    struct Case {
        const char* name;
        std::function<void(ModuleFile&)> spoil;
        CodeLoadFailure expected;
    } cases[] = {
        {"no signature", [](ModuleFile& f) { f.signature.clear(); }, CodeLoadFailure::Unsigned},
        {"one byte altered", [](ModuleFile& f) { f.bytes[f.bytes.size() / 2] ^= 0x01; }, CodeLoadFailure::BadSignature},
        {"another module's signature", [&](ModuleFile& f) { f.signature = other.signature; },
         CodeLoadFailure::BadSignature},
        {"truncated signature", [](ModuleFile& f) { f.signature.pop_back(); }, CodeLoadFailure::BadSignature},
    };
    // Another test may have loaded this module already, so a refusal is checked as "the list did
    // not change" and not as "the module is not listed".
    const bool wasLoaded = IsListed("CodeTestModule");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleFile file = valid;
        c.spoil(file);
        Engine::Console::Capture capture;
        // The expected codes also hold when the module is already loaded, which requires the
        // signature to be checked before the duplicate.
        EXPECT_EQ(FailureOf([&] { CodeLoader::Load(file.bytes, file.signature, ReadText(SHELL_DEV_PUBLIC_KEY)); }),
                  c.expected);
        EXPECT_FALSE(capture.Contains(kInitialiserLine));
        EXPECT_EQ(IsListed("CodeTestModule"), wasLoaded);
    }
}

TEST(CodeLoader, RefusesSignedBytesThatAreNoModuleAndASecondLoadOfOne) {
    const std::string privateKey = ReadText(SHELL_DEV_PRIVATE_KEY);
    const std::string publicKey = ReadText(SHELL_DEV_PUBLIC_KEY);
    Bytes text{'n', 'o', 't', ' ', 'c', 'o', 'd', 'e'};
    // The text is signed with the right key and so passes the signature check, which leaves its
    // format as the reason for the refusal.
    EXPECT_EQ(FailureOf([&] { CodeLoader::Load(text, *Engine::Crypto::Sign(privateKey, text), publicKey); }),
              CodeLoadFailure::NotAModule);

    // Makes sure a first load has happened. The direct Load below then bypasses the cache and
    // meets the loader's own duplicate check.
    LoadOnce(SHELL_GAME_LOGIC_MODULE);
    ModuleFile again = ReadModule(SHELL_GAME_LOGIC_MODULE);
    EXPECT_EQ(FailureOf([&] { CodeLoader::Load(again.bytes, again.signature, publicKey); }),
              CodeLoadFailure::AlreadyLoaded);
}

TEST(CodeLoader, AModuleTheSystemLoaderRejectsIsNotListed) {
    // A signed module named "CodeTestBroken" whose program headers point nowhere.
    Bytes bytes = ReadBytes(SHELL_CODE_TEST_MODULE);
    // The explicit length 15 covers 14 letters and the closing zero. The zero makes the search
    // match the whole name and not the start of the initialiser's message, and equal lengths keep
    // every offset in the file valid. The new name also prevents a refusal as a duplicate of the
    // real module.
    const std::string from("CodeTestModule\0", 15), to("CodeTestBroken\0", 15);
    auto soname = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(soname, bytes.end());
    std::copy(to.begin(), to.end(), soname);
    Elf64_Ehdr header;
    // Copied out and back with memcpy because a byte buffer promises no alignment for the header
    // struct. The new offset is four times the file size, for example 4000 in a file of 1000
    // bytes, so it lies outside the file.
    std::memcpy(&header, bytes.data(), sizeof header);
    header.e_phoff = bytes.size() * 4;
    std::memcpy(bytes.data(), &header, sizeof header);
    // Signed after the changes. An earlier signature would not match, and the load would stop at
    // the signature check before reaching the system loader.
    Bytes signature = *Engine::Crypto::Sign(ReadText(SHELL_DEV_PRIVATE_KEY), bytes);

    Engine::Console::Capture capture;
    EXPECT_EQ(FailureOf([&] { CodeLoader::Load(bytes, signature, ReadText(SHELL_DEV_PUBLIC_KEY)); }),
              CodeLoadFailure::LoadFailed);
    EXPECT_FALSE(IsListed("CodeTestBroken"));
    EXPECT_FALSE(capture.Contains(kInitialiserLine));
}

TEST(CodeLoader, AMissingTypeOrStaticEntryIsNotFound) {
    CodeModule testModule = LoadOnce(SHELL_CODE_TEST_MODULE);
    // Loads the module that does contain GameApp, so the null result below shows the limits of the
    // lookup and not merely that the type is absent from the process.
    LoadOnce(SHELL_GAME_LOGIC_MODULE);
    EXPECT_EQ(testModule.GetType("GameApp"), nullptr) << "types are looked up in their own module";
    const Engine::Type* noEntry = testModule.GetType("CodeTest.NoEntry");
    ASSERT_NE(noEntry, nullptr);
    // The member exists under the right name, so the null from FindStaticMethod comes from its
    // being an instance method.
    EXPECT_NE(noEntry->FindMember("Entrance"), nullptr);
    EXPECT_EQ(Engine::Code::FindStaticMethod(*noEntry, "Entrance"), nullptr) << "an instance method is no entry";
    EXPECT_EQ(Engine::Code::FindStaticMethod(*testModule.GetType("CodeTest.Thrower"), "Start"), nullptr);
}

TEST(CodeLoader, AnExceptionThrownInsideTheEntryReachesTheCaller) {
    CodeModule testModule = LoadOnce(SHELL_CODE_TEST_MODULE);
    std::vector<std::any> arguments{CodeModuleList{testModule}};
    try {
        // If the call returns normally, FAIL on the next line reports it. An exception of another
        // type is not caught here and fails the test as well.
        EntranceOf(testModule, "CodeTest.Thrower").Invoke(nullptr, arguments);
        FAIL() << "the entry's exception was lost";
    } catch (const Engine::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "the game logic failed on purpose");
    }
}

}  // namespace
