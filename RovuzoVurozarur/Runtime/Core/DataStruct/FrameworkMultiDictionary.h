#pragma once
// A dictionary from a key to several values kept in the order they were
// added. The values of all keys live in one shared FrameworkLinkedList, so
// adding and removing values reuses that list's cached nodes instead of
// allocating. The values of one key are consecutive nodes, closed by an end
// node of the key's own that holds TValue{}; a key's range runs from its
// oldest value up to that end node. A new key's block goes to the end of the
// shared list; blocks of different keys never interleave.
//
// A key is present exactly while it has at least one value. Keys compare with
// std::hash and operator== of TKey (text keys exactly, case-sensitive).
//
// Ranges and nodes handed out observe the shared list: they stay valid while
// their nodes are in it. Adding or removing keys during a walk over the keys
// invalidates the walk, as with std::unordered_map.
//
// Not thread-safe: the dictionary belongs to the thread that uses it.
#include <unordered_map>
#include <utility>

#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedList.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedListRange.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur {

template <class TKey, class TValue>
class FrameworkMultiDictionary {
    using KeyTable = std::unordered_map<TKey, FrameworkLinkedListRange<TValue>>;

public:
    using Range = FrameworkLinkedListRange<TValue>;
    using value_type = typename KeyTable::value_type;
    using const_iterator = typename KeyTable::const_iterator;

    // A walk over the (key, range) pairs in the key table's order that
    // allocates nothing.
    class Enumerator {
    public:
        explicit Enumerator(const FrameworkMultiDictionary* dictionary)
            : _dictionary(dictionary != nullptr ? &dictionary->_dictionary : nullptr) {
            if (_dictionary == nullptr) throw FrameworkException("Dictionary is invalid.");
        }

        // The pair reached by the last step; only valid after a step that answered true.
        const value_type& Current() const noexcept { return *_enumerator; }

        bool MoveNext() {
            if (!_started) {
                _enumerator = _dictionary->begin();
                _started = true;
            } else if (_enumerator != _dictionary->end()) {
                ++_enumerator;
            }
            return _enumerator != _dictionary->end();
        }

        void Reset() noexcept { _started = false; }

    private:
        const KeyTable* _dictionary;
        bool _started = false;
        const_iterator _enumerator{};
    };

    FrameworkMultiDictionary() = default;

    int Count() const noexcept { return static_cast<int>(_dictionary.size()); }

    // The key's range; the invalid range when the key is absent.
    Range operator[](const TKey& key) const {
        auto found = _dictionary.find(key);
        return found != _dictionary.end() ? found->second : Range();
    }

    bool Contains(const TKey& key) const { return _dictionary.contains(key); }
    bool Contains(const TKey& key, const TValue& value) const {
        auto found = _dictionary.find(key);
        return found != _dictionary.end() && found->second.Contains(value);
    }

    bool TryGetValue(const TKey& key, Range& range) const {
        auto found = _dictionary.find(key);
        range = found != _dictionary.end() ? found->second : Range();
        return found != _dictionary.end();
    }

    // Appends the value to the key's values.
    void Add(const TKey& key, TValue value) {
        auto found = _dictionary.find(key);
        if (found != _dictionary.end()) {
            _linkedList.AddBefore(found->second.Terminal(), std::move(value));
            return;
        }
        auto* first = _linkedList.AddLast(std::move(value));
        auto* terminal = _linkedList.AddLast(TValue{});
        _dictionary.emplace(key, Range(first, terminal));
    }

    // Removes the key's first value equal to `value`; the key goes with its last value.
    bool Remove(const TKey& key, const TValue& value) {
        auto found = _dictionary.find(key);
        if (found == _dictionary.end()) return false;
        const Range range = found->second;
        for (auto* node = range.First(); node != nullptr && node != range.Terminal(); node = node->Next()) {
            if (!(node->Value() == value)) continue;
            if (node == range.First()) {
                if (node->Next() == range.Terminal()) {
                    _linkedList.Remove(range.Terminal());
                    _dictionary.erase(found);
                } else {
                    found->second = Range(node->Next(), range.Terminal());
                }
            }
            _linkedList.Remove(node);
            return true;
        }
        return false;
    }

    // Removes the key with all its values and its end node.
    bool RemoveAll(const TKey& key) {
        auto found = _dictionary.find(key);
        if (found == _dictionary.end()) return false;
        const Range range = found->second;
        _dictionary.erase(found);
        auto* node = range.First();
        while (node != range.Terminal()) _linkedList.Remove(std::exchange(node, node->Next()));
        _linkedList.Remove(range.Terminal());
        return true;
    }

    // Removes every key; the shared list keeps all nodes in its cache.
    void Clear() {
        _dictionary.clear();
        _linkedList.Clear();
    }

    Enumerator GetEnumerator() const { return Enumerator(this); }

    // Range-for over the (key, range) pairs: for (const auto& [key, range] : dictionary).
    const_iterator begin() const noexcept { return _dictionary.begin(); }
    const_iterator end() const noexcept { return _dictionary.end(); }

private:
    FrameworkLinkedList<TValue> _linkedList;
    KeyTable _dictionary;
};

}  // namespace RovuzoVurozarur
