#pragma once
// SDKUtil collection helpers for the game logic: membership, position,
// copying, filtering by a regular expression, and a list used as a queue.
//
// Elements compare with their own operator==. Regular expressions follow
// IgnoreCaseRegex.h (case-insensitive search); a malformed one throws
// Engine::ArgumentException.
//
// Thread safety: none of their own; the caller owns the collections.
#include <algorithm>
#include <functional>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/IgnoreCaseRegex.h"

namespace DadodeZOZ::Core::SDKUtil {

template <std::ranges::input_range Collection, class Element>
bool CheckContains(const Collection& collection, const Element& e) {
    return std::ranges::find(collection, e) != std::ranges::end(collection);
}

// The zero-based position of the first element equal to `element`, or -1.
template <std::ranges::input_range Collection, class Element>
int IndexOfEx(const Collection& collection, const Element& element) {
    int index = 0;
    for (const auto& item : collection) {
        if (item == element) return index;
        ++index;
    }
    return -1;
}

// A new list of every element, in order.
template <std::ranges::input_range Collection>
std::vector<std::ranges::range_value_t<Collection>> ToListEx(const Collection& collection) {
    return {std::ranges::begin(collection), std::ranges::end(collection)};
}

// Sets dest[key] to source[key] for every key of `source`; keys only in
// `dest` stay.
template <class Map, class SourceMap>
void CloneFrom(Map& dest, const SourceMap& source) {
    for (const auto& [key, value] : source) dest[key] = value;
}

// setter(item) for every item whose getter(item) text matches `regexName`, in order.
template <std::ranges::input_range Items, class Getter, class Setter>
auto Select(const Items& enumerable, std::string_view regexName, Getter getter, Setter setter) {
    using Item = std::ranges::range_value_t<Items>;
    using Result = std::decay_t<std::invoke_result_t<Setter&, const Item&>>;
    const std::regex expression = IgnoreCaseRegex(regexName);
    std::vector<Result> selected;
    for (const auto& item : enumerable) {
        const std::string text(std::invoke(getter, item));
        if (IsMatch(expression, text)) selected.push_back(std::invoke(setter, item));
    }
    return selected;
}

// The items whose getter(item) text matches `regexName`, in order.
template <std::ranges::input_range Items, class Getter>
auto Select(const Items& enumerable, std::string_view regexName, Getter getter) {
    return Select(enumerable, regexName, std::move(getter),
                  [](const std::ranges::range_value_t<Items>& item) { return item; });
}

// The texts that match `regexName`, in order.
template <std::ranges::input_range Texts>
std::vector<std::string> Select(const Texts& texts, std::string_view regexName) {
    return Select(
        texts, regexName, [](const auto& text) -> std::string_view { return text; },
        [](const auto& text) { return std::string(text); });
}

// Appends `item`; a missing list is left alone.
template <class List, class Item>
void Enqueue(List* list, Item&& item) {
    if (list) list->push_back(std::forward<Item>(item));
}

// Removes and answers the first element. Throws
// Engine::InvalidOperationException "The Queue is empty." for a missing or
// empty list.
template <class List>
typename List::value_type Dequeue(List* list) {
    if (!list || list->empty()) throw Engine::InvalidOperationException("The Queue is empty.");
    typename List::value_type first = std::move(list->front());
    list->erase(list->begin());
    return first;
}

}  // namespace DadodeZOZ::Core::SDKUtil
