#pragma once
// A run of consecutive FrameworkLinkedList nodes, from First up to, not
// including, Terminal. A small immutable value: it observes the nodes and
// owns nothing, so it is valid only while both nodes are in their list (see
// FrameworkLinkedListNode for how long node pointers live).
//
// The default value is the invalid range: no nodes, Count 0, and enumerating
// it throws. Walks stop at Terminal or at a node without a next node.
//
// Not thread-safe: a range belongs to the thread that uses its list.
#include <iterator>

#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedListIterator.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/FrameworkLinkedListNode.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur {

template <class T>
class FrameworkLinkedListRange {
public:
    using Node = FrameworkLinkedListNode<T>;
    using iterator = FrameworkLinkedListIterator<T, false>;

    // A value walk over the range that allocates nothing.
    class Enumerator {
    public:
        explicit Enumerator(const FrameworkLinkedListRange& range)
            : _frameworkLinkedListRange(range), _current(range._first) {
            if (!range.IsValid()) throw FrameworkException("Range is invalid.");
        }

        // The value of the node visited last; T{} before the first step.
        const T& Current() const noexcept { return _currentValue; }

        bool MoveNext() {
            if (_current == nullptr || _current == _frameworkLinkedListRange._terminal) return false;
            _currentValue = _current->Value();
            _current = _current->Next();
            return true;
        }

        void Reset() {
            _current = _frameworkLinkedListRange._first;
            _currentValue = T{};
        }

    private:
        FrameworkLinkedListRange _frameworkLinkedListRange;
        // The next node to visit.
        const Node* _current;
        T _currentValue{};
    };

    FrameworkLinkedListRange() = default;
    FrameworkLinkedListRange(Node* first, Node* terminal) : _first(first), _terminal(terminal) {
        if (!IsValid()) throw FrameworkException("Range is invalid.");
    }

    Node* First() const noexcept { return _first; }
    Node* Terminal() const noexcept { return _terminal; }
    bool IsValid() const noexcept { return _first != nullptr && _terminal != nullptr && _first != _terminal; }

    int Count() const noexcept { return static_cast<int>(std::distance(begin(), end())); }

    bool Contains(const T& value) const {
        for (const T& held : *this)
            if (held == value) return true;
        return false;
    }

    Enumerator GetEnumerator() const { return Enumerator(*this); }

    // Range-for over the values; an invalid range yields nothing.
    iterator begin() const noexcept { return {_first, _terminal}; }
    iterator end() const noexcept { return {}; }

private:
    Node* _first = nullptr;
    Node* _terminal = nullptr;
};

}  // namespace RovuzoVurozarur
