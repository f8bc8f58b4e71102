#pragma once
// Which part of a file a GET asks for, from its "Range" and "If-Range"
// headers (single byte ranges; the content downloader resumes with one).
//
// - No Range, a Range that does not parse, several ranges, or an If-Range
//   that no longer matches the file: the whole file (a server may always
//   ignore Range, and must when If-Range fails).
// - A range that starts past the end, or a zero suffix: unsatisfiable (416).
// - Otherwise the range, its end clamped to the file.
//
// If-Range matches when it is the file's strong entity tag, or exactly its
// Last-Modified date.
#include <cstdint>
#include <string_view>

namespace DevHostTool {

struct ByteRange {
    enum class Kind { Whole, Partial, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;  // inclusive, for Partial
    std::uint64_t last = 0;   // inclusive, for Partial

    static ByteRange Decide(std::string_view range, std::string_view ifRange, std::string_view entityTag,
                            std::string_view lastModified, std::uint64_t size);
};

}  // namespace DevHostTool
