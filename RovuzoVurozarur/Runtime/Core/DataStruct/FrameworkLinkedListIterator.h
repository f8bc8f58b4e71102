#pragma once
// Forward iterator over the values of a run of FrameworkLinkedList nodes, for
// range-for over a list or a FrameworkLinkedListRange. It stops at the run's
// terminal node (none for a whole list) or at a node without a next node,
// whichever comes first.
//
// Like a std::list iterator it stays valid while its node is in the list;
// removing the node it is on invalidates it.
#include <cstddef>
#include <iterator>
#include <type_traits>

#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedListNode.h"

namespace RovuzoVurozarur {

template <class T, bool IsConst>
class FrameworkLinkedListIterator {
    using Node = std::conditional_t<IsConst, const FrameworkLinkedListNode<T>, FrameworkLinkedListNode<T>>;

public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<IsConst, const T*, T*>;
    using reference = std::conditional_t<IsConst, const T&, T&>;

    FrameworkLinkedListIterator() = default;
    FrameworkLinkedListIterator(Node* node, const FrameworkLinkedListNode<T>* terminal) noexcept
        : _node(node == terminal ? nullptr : node), _terminal(terminal) {}

    reference operator*() const noexcept { return _node->Value(); }
    pointer operator->() const noexcept { return &_node->Value(); }

    FrameworkLinkedListIterator& operator++() noexcept {
        _node = _node->Next();
        if (_node == _terminal) _node = nullptr;
        return *this;
    }
    FrameworkLinkedListIterator operator++(int) noexcept {
        FrameworkLinkedListIterator before = *this;
        ++*this;
        return before;
    }

    friend bool operator==(const FrameworkLinkedListIterator& a, const FrameworkLinkedListIterator& b) noexcept {
        return a._node == b._node;
    }

private:
    // None once the walk has ended.
    Node* _node = nullptr;
    const FrameworkLinkedListNode<T>* _terminal = nullptr;
};

}  // namespace RovuzoVurozarur
