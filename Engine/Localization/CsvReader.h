#pragma once
// Reads comma-separated text as the spreadsheet tools write it: fields
// separated by one character, a field in double quotes may hold separators,
// line breaks and doubled quotes (""), rows end at LF, CRLF or CR. A UTF-8
// byte-order mark at the start is skipped. Unbalanced quotes run to the end
// of the text rather than failing: a table is content, and what reads is kept.
//
// Pure function; any thread.
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Csv {

std::vector<std::vector<std::string>> Read(std::string_view text, char separator = ',');

}  // namespace Engine::Csv
