/*
 * Declares the table that ties each stored name of the common record to its member and to the way
 * a reset reaches it. The shared section code works from this table when it writes, loads or
 * resets the record, so a member left out of it is neither saved nor restored. Entries hold member
 * pointers, not addresses within one object, so a single table serves every instance.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields-inl.h"

ENGINE_REGISTER_CLASS(DadodeZOZ::Save::StorageCommon, DadodeZOZ::Save::StorageBase);

namespace DadodeZOZ::Save {

const FieldTable<StorageCommon>& StorageCommon::StoredFields() {
    // The text of an entry is the key in records already written. If "naviveVersion" were
    // respelled here, a record holding {"naviveVersion":"1.2"} would load without an error, since
    // unknown members are ignored, and a new section would keep "" for it. The third argument
    // decides the reset: a setter receives the empty value, Property::ReadOnly marks a map or
    // sub-record that is emptied in place, and Property::None leaves the member alone. As
    // SetPlayerId notifies on every call, resetting even an untouched record raises the local
    // version and forces a save.
    static const auto fields = MakeFields<StorageCommon>(
        Stored("playerId", &StorageCommon::playerId, &StorageCommon::SetPlayerId),
        Stored("deviceId", &StorageCommon::deviceId, &StorageCommon::SetDeviceId),
        Stored("email", &StorageCommon::email, &StorageCommon::SetEmail),
        Stored("facebookId", &StorageCommon::facebookId, &StorageCommon::SetFacebookId),
        Stored("facebookName", &StorageCommon::facebookName, &StorageCommon::SetFacebookName),
        Stored("facebookEmail", &StorageCommon::facebookEmail, &StorageCommon::SetFacebookEmail),
        Stored("googlePlayGamesPlayerId", &StorageCommon::googlePlayGamesPlayerId,
               &StorageCommon::SetGooglePlayGamesPlayerId),
        Stored("googlePlayGamesPlayerName", &StorageCommon::googlePlayGamesPlayerName,
               &StorageCommon::SetGooglePlayGamesPlayerName),
        Stored("appleGameCenterPlayerId", &StorageCommon::appleGameCenterPlayerId,
               &StorageCommon::SetAppleGameCenterPlayerId),
        Stored("appleGameCenterPlayerName", &StorageCommon::appleGameCenterPlayerName,
               &StorageCommon::SetAppleGameCenterPlayerName),
        Stored("googleAccountId", &StorageCommon::googleAccountId, &StorageCommon::SetGoogleAccountId),
        Stored("googleAccountName", &StorageCommon::googleAccountName, &StorageCommon::SetGoogleAccountName),
        Stored("revenueCount", &StorageCommon::revenueCount, &StorageCommon::SetRevenueCount),
        Stored("revenueUSDCents", &StorageCommon::revenueUSDCents, &StorageCommon::SetRevenueUSDCents),
        Stored("lastRevenueTime", &StorageCommon::lastRevenueTime, &StorageCommon::SetLastRevenueTime),
        Stored("firstOpenAt", &StorageCommon::firstOpenAt, &StorageCommon::SetFirstOpenAt),
        Stored("installedAt", &StorageCommon::installedAt, &StorageCommon::SetInstalledAt),
        Stored("updatedAt", &StorageCommon::updatedAt, &StorageCommon::SetUpdatedAt),
        Stored("adid", &StorageCommon::adid, &StorageCommon::SetAdid),
        Stored("idfa", &StorageCommon::idfa, &StorageCommon::SetIdfa),
        Stored("idfv", &StorageCommon::idfv, &StorageCommon::SetIdfv),
        Stored("gaid", &StorageCommon::gaid, &StorageCommon::SetGaid),
        Stored("platform", &StorageCommon::platform, &StorageCommon::SetPlatform),
        Stored("locale", &StorageCommon::locale, &StorageCommon::SetLocale),
        Stored("origLocale", &StorageCommon::origLocale, &StorageCommon::SetOrigLocale),
        Stored("country", &StorageCommon::country, &StorageCommon::SetCountry),
        Stored("region", &StorageCommon::region, &StorageCommon::SetRegion),
        Stored("timeZone", &StorageCommon::timeZone, &StorageCommon::SetTimeZone),
        Stored("resVersion", &StorageCommon::resVersion, &StorageCommon::SetResVersion),
        Stored("naviveVersion", &StorageCommon::naviveVersion, &StorageCommon::SetNativeVersion),
        Stored("deviceModel", &StorageCommon::deviceModel, &StorageCommon::SetDeviceModel),
        Stored("deviceType", &StorageCommon::deviceType, &StorageCommon::SetDeviceType),
        Stored("deviceMemory", &StorageCommon::deviceMemory, &StorageCommon::SetDeviceMemory),
        Stored("abtests", &StorageCommon::abtests, Property::ReadOnly),
        Stored("firebaseInstanceId", &StorageCommon::firebaseInstanceId, &StorageCommon::SetFirebaseInstanceId),
        Stored("appleAccountId", &StorageCommon::appleAccountId, &StorageCommon::SetAppleAccountId),
        Stored("marketing", &StorageCommon::marketing, Property::ReadOnly),
        Stored("adCountResetTime", &StorageCommon::adCountResetTime, &StorageCommon::SetAdCountResetTime),
        Stored("adCountStageState", &StorageCommon::adCountStageState, &StorageCommon::SetAdCountStageState),
        Stored("adRewardWatchedCount", &StorageCommon::adRewardWatchedCount, &StorageCommon::SetAdRewardWatchedCount),
        Stored("remoteGroupIdDatas", &StorageCommon::remoteGroupIdDatas, Property::None),
        Stored("campaignTypeCode", &StorageCommon::campaignTypeCode, &StorageCommon::SetCampaignTypeCode),
        Stored("initialNativeVersion", &StorageCommon::initialNativeVersion, &StorageCommon::SetInitialNativeVersion),
        Stored("extensions", &StorageCommon::extensions, Property::ReadOnly),
        Stored("abTestCaseMap", &StorageCommon::abTestCaseMap, Property::ReadOnly),
        Stored("subscriptions", &StorageCommon::subscriptions, Property::ReadOnly),
        Stored("trackingId", &StorageCommon::trackingId, &StorageCommon::SetTrackingId),
        Stored("activeData", &StorageCommon::activeData, Property::ReadOnly));
    // The table is a local static, built on the first call, and it lives until the program ends,
    // so callers may keep the reference.
    return fields;
}

// Generates the code of the base class once, here, where StoredFields-inl.h is included. The
// header declares this instantiation extern, so other files rely on this line when they link.
template class StorageSection<StorageCommon>;

}  // namespace DadodeZOZ::Save
