/*
 * Checks how the SDK registry stores services and hands them out by type. An object goes in
 * through InstallDependency and comes out through Resolve, which looks it up directly, or through
 * SDK::Of and SDKRef, which keep what they found first. The small class families below supply the
 * keys, and their type registrations tell the registry which bases an object may be served under.
 * Other tests cover what creating the registry does: it happens on first access, fills the
 * environment and main-thread id, and can fail and be repeated.
 */
#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>
#include <thread>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKException.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKRef.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "SDKTestSupport.h"

using namespace DadodeZOZ::Core;

namespace SDKRegistryTest {

class IAccountStatus : public IAutoResolvable {};
class IAccount : public IAccountStatus {};
class Account : public IAccount {};

class INetwork : public IAutoResolvable {};
class IRemoteRequest : public IAutoResolvable {};
// Carries no marker: never a key.
class ITransportLog {
public:
    virtual ~ITransportLog() = default;
};
// Has three bases at different offsets, so a pointer to one of the later bases differs from the
// pointer to the object itself.
class TransportBase : public INetwork, public IRemoteRequest, public ITransportLog {};
class Transport : public TransportBase {};

// Has no registration line below. The refusal test depends on that, so don't add one.
class Unregistered : public INetwork {};

class NativeModule : public SDKModule {};

// The macros name the bases of each type. ITransportLog is registered without IAutoResolvable, in
// line with its class.
ENGINE_REGISTER_INTERFACE(IAccountStatus, IAutoResolvable);
ENGINE_REGISTER_INTERFACE(IAccount, IAccountStatus);
ENGINE_REGISTER_CLASS(Account, IAccount);
ENGINE_REGISTER_INTERFACE(INetwork, IAutoResolvable);
ENGINE_REGISTER_INTERFACE(IRemoteRequest, IAutoResolvable);
ENGINE_REGISTER_INTERFACE(ITransportLog);
ENGINE_REGISTER_ABSTRACT(TransportBase, INetwork, IRemoteRequest, ITransportLog);
ENGINE_REGISTER_CLASS(Transport, TransportBase);

// Makes the next creation of the registry throw, once.
bool g_failNextCreation = false;
// The initializer runs before main, so the step is in place before the first registry is created.
// It must outlast the resets between tests, since it is added only once.
const bool g_creationStepAdded = [] {
    SDK::AddCreationStep([](SDK&) {
        // The exchange clears the flag before throwing, so only one creation fails and the next
        // attempt goes through.
        if (std::exchange(g_failNextCreation, false)) throw std::runtime_error("configuration unreadable");
    });
    return true;
}();

}  // namespace SDKRegistryTest

using namespace SDKRegistryTest;

class Registry : public SDKTestSupport::SDKCoreTest {
protected:
    SDK& sdk() { return Singleton<SDK>::Instance(); }
};

TEST_F(Registry, ServesAnObjectUnderItsClassAndEveryResolvableInterfaceAndBase) {
    auto account = std::make_shared<Account>();
    auto transport = std::make_shared<Transport>();
    sdk().InstallDependency(account);
    sdk().InstallDependency(transport);

    EXPECT_EQ(sdk().Resolve<Account>().get(), account.get());
    // The cast makes the compiler apply the offset of the base, so the test compares the address a
    // caller of this interface should receive.
    EXPECT_EQ(sdk().Resolve<IAccount>().get(), static_cast<IAccount*>(account.get()));
    EXPECT_EQ(sdk().Resolve<IAccountStatus>().get(), static_cast<IAccountStatus*>(account.get()));
    EXPECT_EQ(sdk().Resolve<Transport>().get(), transport.get());
    EXPECT_EQ(sdk().Resolve<TransportBase>().get(), static_cast<TransportBase*>(transport.get()));
    EXPECT_EQ(sdk().Resolve<INetwork>().get(), static_cast<INetwork*>(transport.get()));
    EXPECT_EQ(sdk().Resolve<IRemoteRequest>().get(), static_cast<IRemoteRequest*>(transport.get()));
    // The marker interface is not a key itself, although both installed objects derive from it.
    EXPECT_FALSE(sdk().CanResolve<IAutoResolvable>());
}

TEST_F(Registry, AServiceClassWithoutItsTypeRegistrationIsRefused) {
    EXPECT_THROW(sdk().InstallDependency(std::make_shared<Unregistered>()), SDKException);
    // The refused object leaves nothing behind, not even under its registered base.
    EXPECT_FALSE(sdk().CanResolve<INetwork>());
}

TEST_F(Registry, TheLastRegistrationWinsButAFilledCacheKeepsTheFirst) {
    auto first = std::make_shared<Account>();
    auto second = std::make_shared<Account>();
    sdk().InstallDependency(first);
    // The reference is empty until its first Instance call, which here happens while only the
    // first account is installed.
    SDKRef<IAccount> early;
    EXPECT_EQ(SDK::Of<IAccount>::Instance().get(), first.get());
    EXPECT_EQ(early.Instance().get(), first.get());

    sdk().InstallDependency(second);
    SDKRef<IAccount> late;
    EXPECT_EQ(sdk().Resolve<IAccount>().get(), second.get());
    EXPECT_EQ(SDK::Of<IAccount>::Instance().get(), first.get());
    EXPECT_EQ(early.Instance().get(), first.get());
    // This reference was created after the second install and had cached nothing, so it finds the
    // newer account, while early keeps the older one.
    EXPECT_EQ(late.Instance().get(), second.get());
    // The static GetRef looks the type up afresh and does not see what early has cached.
    EXPECT_EQ(SDKRef<IAccount>::GetRef().get(), second.get());

    // Only clearing the cache makes SDK::Of look again; installing a new object does not.
    SDK::Of<IAccount>::ClearCachedInstance();
    EXPECT_EQ(SDK::Of<IAccount>::Instance().get(), second.get());
}

TEST_F(Registry, ResolvingWhatNobodyRegisteredNamesTheTypeAndCachesNothing) {
    // The failed lookups come before the install, so the successful one at the end shows that a
    // miss is not remembered.
    EXPECT_FALSE(SDK::Of<INetwork>::CanGet());
    try {
        (void)SDK::Of<INetwork>::Instance();
        FAIL() << "no exception";
    } catch (const SDKException& e) {
        EXPECT_STREQ(e.what(),
                     "Dependency resolve Failed, please make sure the required dependency[INetwork] is installed");
    }
    EXPECT_THROW((void)SDKRef<INetwork>().Instance(), SDKException);

    auto transport = std::make_shared<Transport>();
    sdk().InstallDependency(transport);
    EXPECT_TRUE(SDK::Of<INetwork>::CanGet());
    EXPECT_TRUE(SDKRef<INetwork>::CanResolve());
    EXPECT_EQ(SDK::Of<INetwork>::Instance().get(), static_cast<INetwork*>(transport.get()));
}

TEST_F(Registry, EnvAndMainThreadExistBeforeTheRegistryAndAreFilledByItsCreation) {
    // A default-constructed thread id stands for no thread, so no thread counts as the main one
    // yet.
    EXPECT_EQ(SDK::MainThreadId(), std::thread::id());
    EXPECT_FALSE(SDK::IsMainThread());
    EXPECT_EQ(SDK::Env().Platform(), DadodeZOZ::API::Platform::PLATFORM_NONE);
    try {
        // Moves the global locale away from the classic one, so the last check of this test can
        // show that creation sets it back.
        std::locale::global(std::locale("C.UTF-8"));
    } catch (const std::runtime_error&) {
        // not installed here: the classic locale is all there is to check
    }

    // Installing a module creates the registry, and the thread that does so becomes the main
    // thread.
    SDK::Install<NativeModule>();

    EXPECT_EQ(SDK::MainThreadId(), std::this_thread::get_id());
    EXPECT_TRUE(SDK::IsMainThread());
    // Starts as true so that the check below passes only if the other thread really wrote its
    // answer.
    bool otherThreadIsMain = true;
    std::thread([&] { otherThreadIsMain = SDK::IsMainThread(); }).join();
    EXPECT_FALSE(otherThreadIsMain);
    EXPECT_EQ(SDK::Env().Platform(), DadodeZOZ::API::Platform::PLATFORM_GOOGLE);
    EXPECT_EQ(std::locale().name(), "C");
}

TEST_F(Registry, ACreationThatThrowsLeavesNoRegistryAndTheNextAccessTriesAgain) {
    g_failNextCreation = true;
    // The exception of the creation step reaches the caller with its own type.
    EXPECT_THROW(SDK::Install<NativeModule>(), std::runtime_error);

    SDK::Install<NativeModule>();
    EXPECT_NE(SDK::Get<NativeModule>(), nullptr);
}

TEST_F(Registry, InstallingAModuleClassTwiceLogsAndKeepsTheFirst) {
    SDK::Install<NativeModule>();
    NativeModule* first = SDK::Get<NativeModule>();
    SDK::Install<NativeModule>();

    // The same pointer shows that the second install neither replaced nor recreated the module.
    EXPECT_EQ(SDK::Get<NativeModule>(), first);
    EXPECT_EQ(Errors(), std::vector<std::string>{"NativeModule already installed!"});
    EXPECT_EQ(first->GetName(), "NativeModule");
}

TEST_F(Registry, CreationFillsTheDeviceFactsAndInstallsTheOutsideServiceConfiguration) {
    // Creates the registry. Env can be read earlier, but its device values are filled in only by
    // this.
    sdk();
    EXPECT_EQ(SDK::Env().DeviceModel(), SDKUtil::Device::DeviceModel());
    EXPECT_EQ(SDK::Env().AppVersion(), SDKUtil::Device::AppVersion());
    EXPECT_EQ(SDK::Env().SystemMemorySize(), SDKUtil::Device::SystemMemorySize());
    EXPECT_TRUE(SDK::Of<IThirdPartyConfigProvider>::CanGet());
}
