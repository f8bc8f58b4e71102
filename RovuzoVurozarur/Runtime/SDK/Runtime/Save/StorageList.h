/*
 * Keeps its items in a std::vector and hands them out only as const, so an item cannot be altered
 * without a member that reports the change. Each changing member ends up in Notify, which passes
 * SyncForce to NotifyContainerChange; there the local version rises and, if the flag is set, a
 * save is asked for. Positions are checked before the vector is touched, so a bad index throws
 * with the list unchanged and nothing reported. StoredValue is a friend and works on the vector
 * itself, which lets a list be saved and loaded without any report.
 */
#pragma once
// StorageList<T>: a list inside a storage section that reports its changes
// like a section's setter does (StorageNotify.h). The changing operations
// notify after they act, except Remove and RemoveAll, which notify first;
// Set notifies only when the value differs. Reading never notifies.
//
// SyncForce / SyncForceRemote as in StorageDictionary. No shell section holds
// one; sections of the game logic may.
//
// Main thread.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageNotify.h"

namespace DadodeZOZ::Save {

template <class T>
class StorageList {
public:
    using value_type = T;

    StorageList() = default;
    StorageList(bool syncForce, bool syncForceRemote) : SyncForce(syncForce), SyncForceRemote(syncForceRemote) {}

    void Add(T item) {
        _items.push_back(std::move(item));
        Notify();
    }
    // One report covers the whole batch, where a loop over Add would raise the version once per
    // item. An empty batch is still reported.
    void AddRange(const std::vector<T>& items) {
        _items.insert(_items.end(), items.begin(), items.end());
        Notify();
    }
    void Clear() {
        _items.clear();
        Notify();
    }
    // An index equal to Count() is allowed and appends; with 3 items, 3 is accepted and 4 throws.
    void Insert(std::size_t index, T item) {
        CheckPosition(index);
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
        Notify();
    }
    void InsertRange(std::size_t index, const std::vector<T>& items) {
        CheckPosition(index);
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(index), items.begin(), items.end());
        Notify();
    }
    // Erases only the first equal item. The result tells whether one was found; the report goes
    // out in both cases.
    bool Remove(const T& item) {
        Notify();
        const auto found = std::find(_items.begin(), _items.end(), item);
        if (found == _items.end()) return false;
        _items.erase(found);
        return true;
    }
    // Returns how many items the predicate matched, 0 if none.
    int RemoveAll(const std::function<bool(const T&)>& predicate) {
        Notify();
        return static_cast<int>(std::erase_if(_items, predicate));
    }
    void RemoveAt(std::size_t index) {
        CheckIndex(index);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(index));
        Notify();
    }
    void RemoveRange(std::size_t index, std::size_t count) {
        // The index is tested first so that the unsigned subtraction cannot wrap, and index +
        // count is never formed because it could overflow. With 5 items and index 3, a count of 2
        // passes and 3 throws; index 5 with count 0 passes and removes nothing.
        if (index > _items.size() || count > _items.size() - index) throw Engine::ArgumentOutOfRangeException("count");
        const auto first = _items.begin() + static_cast<std::ptrdiff_t>(index);
        _items.erase(first, first + static_cast<std::ptrdiff_t>(count));
        Notify();
    }
    void Reverse() {
        std::reverse(_items.begin(), _items.end());
        Notify();
    }
    // `less` answers whether its first argument goes before the second.
    void Sort(const std::function<bool(const T&, const T&)>& less) {
        // The sort is stable, so items that compare equal keep their order. less must be a strict
        // ordering: it has to answer false for equal items.
        std::stable_sort(_items.begin(), _items.end(), less);
        Notify();
    }
    template <class Converter>
    auto ConvertAll(Converter converter) const {
        // The element type is whatever the converter returns, so it must return by value; a vector
        // of references does not compile.
        std::vector<decltype(converter(std::declval<const T&>()))> converted;
        converted.reserve(_items.size());
        for (const T& item : _items) converted.push_back(converter(item));
        return converted;
    }

    // The reference points into the vector, so an insertion, a removal or a reorder can invalidate
    // it or leave it showing another item.
    const T& Get(std::size_t index) const {
        CheckIndex(index);
        return _items[index];
    }
    const T& operator[](std::size_t index) const { return Get(index); }
    void Set(std::size_t index, T value) {
        CheckIndex(index);
        // Storing an equal value must not raise the local version, hence the early return. T needs
        // operator== for this, as it does for Remove.
        if (_items[index] == value) return;
        _items[index] = std::move(value);
        Notify();
    }

    std::size_t Count() const { return _items.size(); }
    typename std::vector<T>::const_iterator begin() const { return _items.begin(); }
    typename std::vector<T>::const_iterator end() const { return _items.end(); }

    // Compares items and their order only; the sync flags take no part.
    bool operator==(const StorageList& other) const { return _items == other._items; }

    bool SyncForce = false;
    bool SyncForceRemote = false;

private:
    template <class U>
    friend struct StoredValue;
    void Notify() const { NotifyContainerChange(SyncForce); }
    // For access to an existing item: on an empty list even 0 throws. A negative number converted
    // to size_t becomes huge and is refused too.
    void CheckIndex(std::size_t index) const {
        if (index >= _items.size()) throw Engine::ArgumentOutOfRangeException("index");
    }
    // For insertion points, which include the end: on an empty list 0 passes.
    void CheckPosition(std::size_t index) const {
        if (index > _items.size()) throw Engine::ArgumentOutOfRangeException("index");
    }

    std::vector<T> _items;
};

}  // namespace DadodeZOZ::Save
