#pragma once
// One node of a FrameworkLinkedList: a value with links to its neighbours and
// the list it belongs to.
//
// Ownership: a node is owned either by the caller (a std::unique_ptr, made
// with std::make_unique and handed to AddFirst/AddLast/AddBefore/AddAfter) or
// by one list, while it is in that list or waits in that list's cache of free
// nodes. A pointer to a list-owned node stays valid until ClearCachedNodes
// drops the cache or the list itself is destroyed; after a removal the node
// is reset and may be handed out again by a later insertion.
//
// Not thread-safe: a node belongs to the thread that uses its list.
#include <utility>

namespace RovuzoVurozarur {

template <class T>
class FrameworkLinkedList;

template <class T>
class FrameworkLinkedListNode {
public:
    FrameworkLinkedListNode() = default;
    explicit FrameworkLinkedListNode(T value) : _value(std::move(value)) {}
    // Lists link nodes by address.
    FrameworkLinkedListNode(const FrameworkLinkedListNode&) = delete;
    FrameworkLinkedListNode& operator=(const FrameworkLinkedListNode&) = delete;

    T& Value() noexcept { return _value; }
    const T& Value() const noexcept { return _value; }
    void SetValue(T value) { _value = std::move(value); }

    // The neighbours in the list; none at the ends and while detached.
    FrameworkLinkedListNode* Next() noexcept { return _list != nullptr ? _next : nullptr; }
    const FrameworkLinkedListNode* Next() const noexcept { return _list != nullptr ? _next : nullptr; }
    FrameworkLinkedListNode* Previous() noexcept { return _list != nullptr ? _previous : nullptr; }
    const FrameworkLinkedListNode* Previous() const noexcept { return _list != nullptr ? _previous : nullptr; }

    // The list the node is in; none while detached (caller-owned or cached).
    FrameworkLinkedList<T>* List() const noexcept { return _list; }

private:
    friend class FrameworkLinkedList<T>;

    T _value{};
    // While the node waits in a cache, _next chains the cache front to back.
    FrameworkLinkedListNode* _next = nullptr;
    FrameworkLinkedListNode* _previous = nullptr;
    FrameworkLinkedList<T>* _list = nullptr;
};

}  // namespace RovuzoVurozarur
