#pragma once
// A doubly linked list that keeps the nodes it removes in a cache of free
// nodes and hands them out again, oldest first, for later insertions, so that
// steady insert-and-remove traffic allocates no nodes.
//
// Node ownership: the list owns every node in it and in its cache. Nodes it
// hands out (First, Last, Find, the Add forms) are observers that stay valid
// while the node is in the list or in the cache:
//   - Remove, RemoveFirst, RemoveLast and Clear move nodes into the cache with
//     their value reset to T{}; the pointer stays valid, but a later insertion
//     may hand the same node out again holding another value.
//   - ClearCachedNodes and the list's destruction free the cached nodes (and
//     the destruction the listed ones); pointers to them then dangle.
// A caller-made node is passed as a std::unique_ptr and belongs to the list
// from then on. When an attach is refused, the caller keeps it.
//
// Misuse (removing from an empty list, a node of another list, ...) throws
// FrameworkException and changes nothing. Values compare with T's operator==.
//
// A walk by Enumerator reads the next node before it yields a value, so the
// node just yielded may be removed during the walk. The begin()/end()
// iterators follow std::list rules: removing the node an iterator is on
// invalidates that iterator.
//
// Not thread-safe: the list belongs to the thread that uses it.
#include <memory>
#include <span>
#include <utility>

#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedListIterator.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedListNode.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur {

template <class T>
class FrameworkLinkedList {
public:
    using Node = FrameworkLinkedListNode<T>;
    using iterator = FrameworkLinkedListIterator<T, false>;
    using const_iterator = FrameworkLinkedListIterator<T, true>;

    // A value walk front to back that allocates nothing.
    class Enumerator {
    public:
        explicit Enumerator(const FrameworkLinkedList* linkedList) : _linkedList(linkedList) {
            if (_linkedList == nullptr) throw FrameworkException("Linked list is invalid.");
        }

        // The value reached by the last step; T{} before the first one.
        const T& Current() const noexcept { return _currentValue; }

        bool MoveNext() {
            const Node* node = _started ? _next : _linkedList->First();
            _started = true;
            if (node == nullptr) return false;
            _currentValue = node->Value();
            _next = node->Next();
            return true;
        }

        void Reset() {
            _started = false;
            _next = nullptr;
            _currentValue = T{};
        }

    private:
        const FrameworkLinkedList* _linkedList;
        bool _started = false;
        const Node* _next = nullptr;
        T _currentValue{};
    };

    FrameworkLinkedList() = default;
    // Nodes point back at their list, so the list stays where it was made.
    FrameworkLinkedList(const FrameworkLinkedList&) = delete;
    FrameworkLinkedList& operator=(const FrameworkLinkedList&) = delete;
    ~FrameworkLinkedList() {
        DeleteChain(_first);
        DeleteChain(_cachedFirst);
    }

    int Count() const noexcept { return _count; }
    int CachedNodeCount() const noexcept { return _cachedCount; }

    Node* First() noexcept { return _first; }
    const Node* First() const noexcept { return _first; }
    Node* Last() noexcept { return _last; }
    const Node* Last() const noexcept { return _last; }

    Node* AddFirst(T value) {
        Node* node = AcquireNode(std::move(value));
        Link(node, nullptr, _first);
        return node;
    }
    Node* AddLast(T value) {
        Node* node = AcquireNode(std::move(value));
        Link(node, _last, nullptr);
        return node;
    }
    Node* AddBefore(Node* node, T value) {
        CheckOwnNode(node);
        Node* newNode = AcquireNode(std::move(value));
        Link(newNode, node->_previous, node);
        return newNode;
    }
    Node* AddAfter(Node* node, T value) {
        CheckOwnNode(node);
        Node* newNode = AcquireNode(std::move(value));
        Link(newNode, node, node->_next);
        return newNode;
    }

    // Attach a caller-made node; the cache is not used.
    Node* AddFirst(std::unique_ptr<Node>&& newNode) {
        CheckDetachedNode(newNode.get());
        Node* node = newNode.release();
        Link(node, nullptr, _first);
        return node;
    }
    Node* AddLast(std::unique_ptr<Node>&& newNode) {
        CheckDetachedNode(newNode.get());
        Node* node = newNode.release();
        Link(node, _last, nullptr);
        return node;
    }
    Node* AddBefore(Node* node, std::unique_ptr<Node>&& newNode) {
        CheckOwnNode(node);
        CheckDetachedNode(newNode.get());
        Node* attached = newNode.release();
        Link(attached, node->_previous, node);
        return attached;
    }
    Node* AddAfter(Node* node, std::unique_ptr<Node>&& newNode) {
        CheckOwnNode(node);
        CheckDetachedNode(newNode.get());
        Node* attached = newNode.release();
        Link(attached, node, node->_next);
        return attached;
    }

    // Removes the first node from the front holding an equal value.
    bool Remove(const T& value) {
        Node* node = Find(value);
        if (node == nullptr) return false;
        ReleaseNode(node);
        return true;
    }
    void Remove(Node* node) {
        CheckOwnNode(node);
        ReleaseNode(node);
    }
    void RemoveFirst() {
        if (_first == nullptr) throw FrameworkException("First is invalid.");
        ReleaseNode(_first);
    }
    void RemoveLast() {
        if (_last == nullptr) throw FrameworkException("Last is invalid.");
        ReleaseNode(_last);
    }

    // Gives every node to the cache, front to back.
    void Clear() {
        while (_first != nullptr) ReleaseNode(_first);
    }

    // Frees the cached nodes; pointers to them dangle from here on.
    void ClearCachedNodes() {
        DeleteChain(_cachedFirst);
        _cachedFirst = _cachedLast = nullptr;
        _cachedCount = 0;
    }

    bool Contains(const T& value) const { return Find(value) != nullptr; }

    Node* Find(const T& value) {
        for (Node* node = _first; node != nullptr; node = node->_next)
            if (node->_value == value) return node;
        return nullptr;
    }
    const Node* Find(const T& value) const { return const_cast<FrameworkLinkedList*>(this)->Find(value); }
    Node* FindLast(const T& value) {
        for (Node* node = _last; node != nullptr; node = node->_previous)
            if (node->_value == value) return node;
        return nullptr;
    }
    const Node* FindLast(const T& value) const { return const_cast<FrameworkLinkedList*>(this)->FindLast(value); }

    // Copies the values front to back into array[index...]; refuses a copy
    // that would not fit.
    void CopyTo(std::span<T> array, int index) const {
        if (index < 0 || static_cast<std::size_t>(index) > array.size()) throw FrameworkException("Index is invalid.");
        if (array.size() - static_cast<std::size_t>(index) < static_cast<std::size_t>(_count))
            throw FrameworkException("Array is invalid.");
        for (const Node* node = _first; node != nullptr; node = node->_next) array[index++] = node->_value;
    }

    Enumerator GetEnumerator() const { return Enumerator(this); }

    iterator begin() noexcept { return {_first, nullptr}; }
    iterator end() noexcept { return {}; }
    const_iterator begin() const noexcept { return {_first, nullptr}; }
    const_iterator end() const noexcept { return {}; }

private:
    // The oldest cached node, or a new one.
    Node* AcquireNode(T value) {
        if (_cachedFirst == nullptr) return new Node(std::move(value));
        Node* node = _cachedFirst;
        node->_value = std::move(value);
        _cachedFirst = node->_next;
        if (_cachedFirst == nullptr) _cachedLast = nullptr;
        node->_next = nullptr;
        --_cachedCount;
        return node;
    }

    // Detaches the node, resets its value and appends it to the cache.
    void ReleaseNode(Node* node) {
        node->_value = T{};
        (node->_previous != nullptr ? node->_previous->_next : _first) = node->_next;
        (node->_next != nullptr ? node->_next->_previous : _last) = node->_previous;
        --_count;
        node->_list = nullptr;
        node->_previous = node->_next = nullptr;
        (_cachedLast != nullptr ? _cachedLast->_next : _cachedFirst) = node;
        _cachedLast = node;
        ++_cachedCount;
    }

    void Link(Node* node, Node* previous, Node* next) noexcept {
        node->_list = this;
        node->_previous = previous;
        node->_next = next;
        (previous != nullptr ? previous->_next : _first) = node;
        (next != nullptr ? next->_previous : _last) = node;
        ++_count;
    }

    void CheckOwnNode(const Node* node) const {
        if (node == nullptr || node->_list != this) throw FrameworkException("Node is invalid.");
    }
    static void CheckDetachedNode(const Node* node) {
        if (node == nullptr || node->_list != nullptr) throw FrameworkException("New node is invalid.");
    }

    static void DeleteChain(Node* node) {
        while (node != nullptr) delete std::exchange(node, node->_next);
    }

    Node* _first = nullptr;
    Node* _last = nullptr;
    int _count = 0;
    // First-in-first-out queue of free nodes, chained through _next.
    Node* _cachedFirst = nullptr;
    Node* _cachedLast = nullptr;
    int _cachedCount = 0;
};

}  // namespace RovuzoVurozarur
