#pragma once
// StorageMarketing: the attribution data of the common record, stored as its
// "marketing" member: thirteen texts, "" after construction. Each setter
// compares exactly and on a change stores and raises the local version (no
// forced save). The attribution adapter and the install referrer fill most of
// them; advertisingId and tracker are left to the game logic.
//
// Main thread.
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields.h"

namespace DadodeZOZ::Save {

class StorageMarketing : public StorageSection<StorageMarketing> {
public:
    const NullableText& AdvertisingId() const { return advertisingId; }
    void SetAdvertisingId(NullableText value) { Store(advertisingId, std::move(value), Sync::Version); }
    const NullableText& GooglePlayInstallReferer() const { return googlePlayInstallReferer; }
    void SetGooglePlayInstallReferer(NullableText value) {
        Store(googlePlayInstallReferer, std::move(value), Sync::Version);
    }
    const NullableText& Tracker() const { return tracker; }
    void SetTracker(NullableText value) { Store(tracker, std::move(value), Sync::Version); }
    const NullableText& Network() const { return network; }
    void SetNetwork(NullableText value) { Store(network, std::move(value), Sync::Version); }
    const NullableText& Campaign() const { return campaign; }
    void SetCampaign(NullableText value) { Store(campaign, std::move(value), Sync::Version); }
    const NullableText& AdGroup() const { return adGroup; }
    void SetAdGroup(NullableText value) { Store(adGroup, std::move(value), Sync::Version); }
    const NullableText& Creative() const { return creative; }
    void SetCreative(NullableText value) { Store(creative, std::move(value), Sync::Version); }
    const NullableText& ClickLabel() const { return clickLabel; }
    void SetClickLabel(NullableText value) { Store(clickLabel, std::move(value), Sync::Version); }
    const NullableText& AfStatus() const { return afStatus; }
    void SetAfStatus(NullableText value) { Store(afStatus, std::move(value), Sync::Version); }
    const NullableText& AfChannel() const { return afChannel; }
    void SetAfChannel(NullableText value) { Store(afChannel, std::move(value), Sync::Version); }
    const NullableText& AfSiteId() const { return afSiteId; }
    void SetAfSiteId(NullableText value) { Store(afSiteId, std::move(value), Sync::Version); }
    const NullableText& CampaignId() const { return campaignId; }
    void SetCampaignId(NullableText value) { Store(campaignId, std::move(value), Sync::Version); }
    const NullableText& AdSet() const { return adSet; }
    void SetAdSet(NullableText value) { Store(adSet, std::move(value), Sync::Version); }

    static const FieldTable<StorageMarketing>& StoredFields();

private:
    NullableText advertisingId = "";
    NullableText googlePlayInstallReferer = "";
    NullableText tracker = "";
    NullableText network = "";
    NullableText campaign = "";
    NullableText adGroup = "";
    NullableText creative = "";
    NullableText clickLabel = "";
    NullableText afStatus = "";
    NullableText afChannel = "";
    NullableText afSiteId = "";
    NullableText campaignId = "";
    NullableText adSet = "";
};

extern template class StorageSection<StorageMarketing>;  // in StorageMarketing.cpp

}  // namespace DadodeZOZ::Save
