/*
 * Holds what the providers share: the default delete request and a lookup in the common record
 * that tells whether an account id is present.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/Provider/AccountProvider.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"

namespace DadodeZOZ::Account {

API::DeleteAccountRequest AccountProvider::GenerateDeleteAccountRequest() {
    API::DeleteAccountRequest request;
    request.set_confirm(true);
    return request;
}

std::shared_ptr<Save::StorageCommon> AccountProvider::StorageCommon() {
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    // Checked before Resolve, so a call made before storage is registered gives null.
    if (!sdk.CanResolve<Save::IStorage>()) return nullptr;
    return sdk.Resolve<Save::IStorage>()->Get<Save::StorageCommon>();
}

bool AccountProvider::RecordHas(const Save::NullableText& (Save::StorageCommon::*field)() const) {
    const auto common = StorageCommon();
    if (!common) return false;
    const Save::NullableText& value = ((*common).*field)();
    // An absent value and an empty text both count as not bound.
    return value && !value->empty();
}

}  // namespace DadodeZOZ::Account
