/*
 * Keeps the common values in private members behind getters and setters; nearly every setter hands
 * its value to Store, which compares, writes and notifies the user profile. The Sync argument of a
 * setter decides whether a change only raises the local version or also forces a save. Loading
 * takes another path: it fills the members through the table of StoredFields and notifies nobody.
 * Maps and sub-records have no setter here but are handed out by reference, and changes are made
 * on them directly. A new stored value therefore needs a member with its default, its accessors
 * and an entry in that table.
 */
#pragma once
// StorageCommon: the section every installation has, stored under
// "StorageCommon" in the save record: the player's identity and linked
// accounts, revenue counters, timestamps, advertising ids, device and locale
// facts, experiment maps, attribution data (StorageMarketing), store
// subscriptions (StorageSubscriptions), activity counters (StorageActiveData)
// and a free map of extensions.
//
// The stored names and their order bind records already on devices; the
// member for the app's version code is stored as "naviveVersion" (sic) while
// its property is NativeVersion. Texts compare exactly (none differs from
// ""); identity and revenue setters also force a save within a frame, and
// SetPlayerId does so on every call. remoteGroupIdDatas has no property, so
// the section reset leaves it.
//
// The storage module registers the section at the game-launch step and sets
// InstalledAt there; Storage::UpdateStorageCommon keeps the device facts
// current. Main thread.
#include <cstdint>
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Platform.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageActiveData.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageMarketing.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageSubscriptions.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields.h"

namespace DadodeZOZ::Save {

class StorageCommon : public StorageSection<StorageCommon> {
public:
    std::int64_t PlayerId() const { return playerId; }
    // Notifies and forces a save on every call, equal value or not.
    void SetPlayerId(std::int64_t value) {
        // The member is written before the notification, so a save started by it already sees the
        // new id. Store keeps the same order.
        playerId = value;
        Notify(Sync::Save);
    }
    // The text getters return a reference to the member, not a copy. A later setter call or load
    // changes what the caller sees through it, so copy the text when the old value is still
    // needed.
    const NullableText& DeviceId() const { return deviceId; }
    // On a new section the member is "", so passing "" returns without notifying, while passing
    // std::nullopt counts as a change, stores none and forces a save. Store compares before it
    // moves, so the text is moved into the member only when it differs.
    void SetDeviceId(NullableText value) { Store(deviceId, std::move(value), Sync::Save); }
    const NullableText& Email() const { return email; }
    void SetEmail(NullableText value) { Store(email, std::move(value), Sync::Save); }
    const NullableText& FacebookId() const { return facebookId; }
    void SetFacebookId(NullableText value) { Store(facebookId, std::move(value), Sync::Save); }
    const NullableText& FacebookName() const { return facebookName; }
    // The name alone does not force a save, unlike the id above. Changing the id and then the name
    // raises the local version twice but asks for one save.
    void SetFacebookName(NullableText value) { Store(facebookName, std::move(value), Sync::Version); }
    const NullableText& FacebookEmail() const { return facebookEmail; }
    void SetFacebookEmail(NullableText value) { Store(facebookEmail, std::move(value), Sync::Version); }
    const NullableText& GooglePlayGamesPlayerId() const { return googlePlayGamesPlayerId; }
    void SetGooglePlayGamesPlayerId(NullableText value) {
        Store(googlePlayGamesPlayerId, std::move(value), Sync::Save);
    }
    const NullableText& GooglePlayGamesPlayerName() const { return googlePlayGamesPlayerName; }
    void SetGooglePlayGamesPlayerName(NullableText value) {
        Store(googlePlayGamesPlayerName, std::move(value), Sync::Version);
    }
    const NullableText& AppleGameCenterPlayerId() const { return appleGameCenterPlayerId; }
    void SetAppleGameCenterPlayerId(NullableText value) {
        Store(appleGameCenterPlayerId, std::move(value), Sync::Save);
    }
    const NullableText& AppleGameCenterPlayerName() const { return appleGameCenterPlayerName; }
    void SetAppleGameCenterPlayerName(NullableText value) {
        Store(appleGameCenterPlayerName, std::move(value), Sync::Version);
    }
    const NullableText& GoogleAccountId() const { return googleAccountId; }
    void SetGoogleAccountId(NullableText value) { Store(googleAccountId, std::move(value), Sync::Save); }
    const NullableText& GoogleAccountName() const { return googleAccountName; }
    void SetGoogleAccountName(NullableText value) { Store(googleAccountName, std::move(value), Sync::Version); }
    std::uint32_t RevenueCount() const { return revenueCount; }
    // The revenue setters take the new total, not an increment. To add 499 cents to 1000, pass
    // 1499; passing 499 would replace the total, and passing it again would change nothing. Count,
    // cents and time are separate calls, so a purchase that changes all three notifies three
    // times.
    void SetRevenueCount(std::uint32_t value) { Store(revenueCount, value, Sync::Save); }
    std::uint64_t RevenueUSDCents() const { return revenueUSDCents; }
    void SetRevenueUSDCents(std::uint64_t value) { Store(revenueUSDCents, value, Sync::Save); }
    std::uint64_t LastRevenueTime() const { return lastRevenueTime; }
    void SetLastRevenueTime(std::uint64_t value) { Store(lastRevenueTime, value, Sync::Save); }
    std::uint64_t FirstOpenAt() const { return firstOpenAt; }
    // The setter replaces whatever is stored and does not keep the earliest value. A caller that
    // wants to record a time once must first check that the getter still returns 0.
    void SetFirstOpenAt(std::uint64_t value) { Store(firstOpenAt, value, Sync::Version); }
    std::uint64_t InstalledAt() const { return installedAt; }
    void SetInstalledAt(std::uint64_t value) { Store(installedAt, value, Sync::Version); }
    std::uint64_t UpdatedAt() const { return updatedAt; }
    void SetUpdatedAt(std::uint64_t value) { Store(updatedAt, value, Sync::Version); }
    const NullableText& Adid() const { return adid; }
    void SetAdid(NullableText value) { Store(adid, std::move(value), Sync::Version); }
    const NullableText& Idfa() const { return idfa; }
    void SetIdfa(NullableText value) { Store(idfa, std::move(value), Sync::Version); }
    const NullableText& Idfv() const { return idfv; }
    void SetIdfv(NullableText value) { Store(idfv, std::move(value), Sync::Version); }
    const NullableText& Gaid() const { return gaid; }
    void SetGaid(NullableText value) { Store(gaid, std::move(value), Sync::Version); }
    // The value is kept as a plain number and cast on the way in and out. The cast checks no
    // range, so a number loaded from a record reaches the caller as it is, and a switch over the
    // result needs a default case.
    API::Platform Platform() const { return static_cast<API::Platform>(platform); }
    void SetPlatform(API::Platform value) { Store(platform, static_cast<std::int32_t>(value), Sync::Version); }
    const NullableText& Locale() const { return locale; }
    void SetLocale(NullableText value) { Store(locale, std::move(value), Sync::Version); }
    const NullableText& OrigLocale() const { return origLocale; }
    void SetOrigLocale(NullableText value) { Store(origLocale, std::move(value), Sync::Version); }
    const NullableText& Country() const { return country; }
    void SetCountry(NullableText value) { Store(country, std::move(value), Sync::Version); }
    const NullableText& Region() const { return region; }
    void SetRegion(NullableText value) { Store(region, std::move(value), Sync::Version); }
    const NullableText& TimeZone() const { return timeZone; }
    void SetTimeZone(NullableText value) { Store(timeZone, std::move(value), Sync::Version); }
    const NullableText& ResVersion() const { return resVersion; }
    void SetResVersion(NullableText value) { Store(resVersion, std::move(value), Sync::Version); }
    const NullableText& NativeVersion() const { return naviveVersion; }
    void SetNativeVersion(NullableText value) { Store(naviveVersion, std::move(value), Sync::Version); }
    const NullableText& DeviceModel() const { return deviceModel; }
    void SetDeviceModel(NullableText value) { Store(deviceModel, std::move(value), Sync::Version); }
    const NullableText& DeviceType() const { return deviceType; }
    void SetDeviceType(NullableText value) { Store(deviceType, std::move(value), Sync::Version); }
    const NullableText& DeviceMemory() const { return deviceMemory; }
    void SetDeviceMemory(NullableText value) { Store(deviceMemory, std::move(value), Sync::Version); }
    // Callers change the map through its own methods, which notify. SyncForce is false for this
    // map, so a change raises the local version without forcing a save. Do not assign a whole map
    // through this reference: that replaces the entries, and the flags with them, and notifies
    // nobody.
    StorageDictionary<std::string, std::string>& Abtests() { return abtests; }
    const StorageDictionary<std::string, std::string>& Abtests() const { return abtests; }
    const NullableText& FirebaseInstanceId() const { return firebaseInstanceId; }
    void SetFirebaseInstanceId(NullableText value) { Store(firebaseInstanceId, std::move(value), Sync::Version); }
    const NullableText& AppleAccountId() const { return appleAccountId; }
    void SetAppleAccountId(NullableText value) { Store(appleAccountId, std::move(value), Sync::Version); }
    // The sub-record is part of this section, so the reference is valid only as long as the
    // section itself.
    StorageMarketing& Marketing() { return marketing; }
    const StorageMarketing& Marketing() const { return marketing; }
    std::int64_t AdCountResetTime() const { return adCountResetTime; }
    // Signed, unlike the revenue, install and update times above, so mixing them in one
    // calculation needs an explicit conversion.
    void SetAdCountResetTime(std::int64_t value) { Store(adCountResetTime, value, Sync::Version); }
    std::int32_t AdCountStageState() const { return adCountStageState; }
    void SetAdCountStageState(std::int32_t value) { Store(adCountStageState, value, Sync::Version); }
    std::int32_t AdRewardWatchedCount() const { return adRewardWatchedCount; }
    // Expects the full count: to go from 4 to 5 the caller reads 4 and passes 5.
    void SetAdRewardWatchedCount(std::int32_t value) { Store(adRewardWatchedCount, value, Sync::Version); }
    std::int32_t CampaignTypeCode() const { return campaignTypeCode; }
    void SetCampaignTypeCode(std::int32_t value) { Store(campaignTypeCode, value, Sync::Version); }
    const NullableText& InitialNativeVersion() const { return initialNativeVersion; }
    void SetInitialNativeVersion(NullableText value) { Store(initialNativeVersion, std::move(value), Sync::Version); }
    // Set with an equal value is silent, but Remove notifies even for an absent key; test with
    // ContainsKey first when a needless save matters.
    StorageDictionary<std::string, std::string>& Extensions() { return extensions; }
    const StorageDictionary<std::string, std::string>& Extensions() const { return extensions; }
    StorageDictionary<std::string, std::int64_t>& AbTestCaseMap() { return abTestCaseMap; }
    const StorageDictionary<std::string, std::int64_t>& AbTestCaseMap() const { return abTestCaseMap; }
    StorageSubscriptions& Subscriptions() { return subscriptions; }
    const StorageSubscriptions& Subscriptions() const { return subscriptions; }
    std::int32_t TrackingId() const { return trackingId; }
    void SetTrackingId(std::int32_t value) { Store(trackingId, value, Sync::Version); }
    StorageActiveData& ActiveData() { return activeData; }
    const StorageActiveData& ActiveData() const { return activeData; }

    static const FieldTable<StorageCommon>& StoredFields();

private:
    // The defaults below equal the state after a reset, so resetting a new section finds the texts
    // and numbers unchanged and their setters stay silent, except SetPlayerId. They are also what
    // remains when a loaded record lacks a member.
    std::int64_t playerId = 0;
    // A text set to none is written as JSON null, and loading ignores nulls. After a restart such
    // a text is therefore "" again, the default given here.
    NullableText deviceId = "";
    NullableText email = "";
    NullableText facebookId = "";
    NullableText facebookName = "";
    NullableText facebookEmail = "";
    NullableText googlePlayGamesPlayerId = "";
    NullableText googlePlayGamesPlayerName = "";
    NullableText appleGameCenterPlayerId = "";
    NullableText appleGameCenterPlayerName = "";
    NullableText googleAccountId = "";
    NullableText googleAccountName = "";
    std::uint32_t revenueCount = 0;
    std::uint64_t revenueUSDCents = 0;
    std::uint64_t lastRevenueTime = 0;
    std::uint64_t firstOpenAt = 0;
    std::uint64_t installedAt = 0;
    std::uint64_t updatedAt = 0;
    NullableText adid = "";
    NullableText idfa = "";
    NullableText idfv = "";
    NullableText gaid = "";
    // Held as a 32-bit number, not as the enum, so the record stores a number and the enumerator
    // values are part of the stored format.
    std::int32_t platform = 0;
    NullableText locale = "";
    NullableText origLocale = "";
    NullableText country = "";
    NullableText region = "";
    NullableText timeZone = "";
    NullableText resVersion = "";
    NullableText naviveVersion = "";
    NullableText deviceModel = "";
    NullableText deviceType = "";
    NullableText deviceMemory = "";
    StorageDictionary<std::string, std::string> abtests;
    NullableText firebaseInstanceId = "";
    NullableText appleAccountId = "";
    StorageMarketing marketing;
    std::int64_t adCountResetTime = 0;
    std::int32_t adCountStageState = 0;
    std::int32_t adRewardWatchedCount = 0;
    // No accessor of this class reaches this map. Its entries come in with a loaded record and go
    // out again with the next one written, so dropping the member or its table entry would lose
    // them.
    StorageDictionary<std::string, std::uint32_t> remoteGroupIdDatas;
    std::int32_t campaignTypeCode = 0;
    NullableText initialNativeVersion = "";
    // The first flag is SyncForce, so a change to this map also asks for a save. The flags are not
    // stored: once the map has been loaded from a record both are false, and changes then raise
    // only the local version.
    StorageDictionary<std::string, std::string> extensions{true, true};
    StorageDictionary<std::string, std::int64_t> abTestCaseMap;
    StorageSubscriptions subscriptions;
    std::int32_t trackingId = 0;
    // Held by value and written as a nested object under "activeData", with its own table for the
    // names inside it.
    StorageActiveData activeData;
};

// Keeps files that include this header from generating the base class code themselves; they use
// the single copy.
extern template class StorageSection<StorageCommon>;  // in StorageCommon.cpp

}  // namespace DadodeZOZ::Save
