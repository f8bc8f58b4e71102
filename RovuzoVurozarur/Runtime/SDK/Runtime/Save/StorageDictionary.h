#pragma once
// StorageDictionary<K, V>: a map inside a storage section that reports its
// changes like a section's setter does (StorageNotify.h): Add, Clear, Remove
// and Set notify; lookups, counting and iteration are the plain map's.
//
// SyncForce makes every change also ask for a save within a frame;
// SyncForceRemote is kept for the record and has no behaviour. Neither is
// stored: a map loaded from the record is made anew with both false.
//
// Entries iterate in key order. Main thread.
#include <cstddef>
#include <map>
#include <utility>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageNotify.h"

namespace DadodeZOZ::Save {

template <class K, class V>
class StorageDictionary {
public:
    using Map = std::map<K, V, std::less<>>;
    using key_type = K;
    using mapped_type = V;

    StorageDictionary() = default;
    StorageDictionary(bool syncForce, bool syncForceRemote) : SyncForce(syncForce), SyncForceRemote(syncForceRemote) {}

    // Engine::ArgumentException when the key is present (nothing changes).
    void Add(K key, V value) {
        if (!_map.try_emplace(std::move(key), std::move(value)).second)
            throw Engine::ArgumentException("An item with the same key has already been added.");
        Notify();
    }
    void Clear() {
        _map.clear();
        Notify();
    }
    // Notifies first, even when the key is absent.
    template <class Key>
    bool Remove(const Key& key) {
        Notify();
        const auto found = _map.find(key);
        if (found == _map.end()) return false;
        _map.erase(found);
        return true;
    }
    // Stores and notifies unless the key holds an equal value already.
    void Set(K key, V value) {
        const auto found = _map.find(key);
        if (found != _map.end()) {
            if (found->second == value) return;
            found->second = std::move(value);
        } else {
            _map.emplace(std::move(key), std::move(value));
        }
        Notify();
    }
    // Engine::ArgumentException for a missing key.
    template <class Key>
    const V& Get(const Key& key) const {
        const auto found = _map.find(key);
        if (found == _map.end()) throw Engine::ArgumentException("The given key was not present in the dictionary.");
        return found->second;
    }
    template <class Key>
    const V& operator[](const Key& key) const {
        return Get(key);
    }

    template <class Key>
    bool TryGetValue(const Key& key, V& value) const {
        const auto found = _map.find(key);
        if (found == _map.end()) return false;
        value = found->second;
        return true;
    }
    template <class Key>
    bool ContainsKey(const Key& key) const {
        return _map.find(key) != _map.end();
    }
    std::size_t Count() const { return _map.size(); }
    typename Map::const_iterator begin() const { return _map.begin(); }
    typename Map::const_iterator end() const { return _map.end(); }
    const Map& Entries() const { return _map; }

    // The entries only; the flags are no part of a value.
    bool operator==(const StorageDictionary& other) const { return _map == other._map; }

    bool SyncForce = false;
    bool SyncForceRemote = false;

private:
    template <class T>
    friend struct StoredValue;
    void Notify() const { NotifyContainerChange(SyncForce); }

    Map _map;
};

}  // namespace DadodeZOZ::Save
