#pragma once
// Where a stored value that could not be read is kept, so that the write that
// follows never replaces the only copy of what a player had: beside its key,
// under "<key>.Unreadable", or "<key>.Unreadable.2", ".3", … when that is
// taken, so a second unreadable value never replaces the first kept one.
//
// Main thread (the preferences store is shared; the search for a free key
// and the write are not atomic).
#include <string>
#include <string_view>

namespace DadodeZOZ::Save {

// Writes `text` under the first free key of the family of `key` (not
// committed) and answers that key.
std::string KeepAside(std::string_view key, const std::string& text);

}  // namespace DadodeZOZ::Save
