#pragma once
// How the containers of a section (StorageDictionary, StorageList) report a
// change: only when a user profile is installed, the local version rises and,
// for a container made with syncForce, a save is asked for. Without a profile
// (a container used outside the record) a change is silent.
//
// Main thread.
namespace DadodeZOZ::Save {

void NotifyContainerChange(bool syncForce);

}  // namespace DadodeZOZ::Save
