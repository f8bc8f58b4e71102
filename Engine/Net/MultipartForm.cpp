/*
 * Collects form parts in memory and writes them out as one multipart/form-data body. AddField and
 * AddFile append to the same list; Encode picks a boundary, then writes for each part a delimiter
 * line, its headers, a blank line and its bytes. Encode leaves the parts as they are, so it can be
 * called again and draws a new boundary each time.
 */
#include "Engine/Net/MultipartForm.h"

#include <algorithm>
#include <random>
#include <string_view>

#include "Engine/Core/Exception.h"

namespace Engine {
namespace {

// Names and file names travel inside a quoted parameter: quotes and line
// breaks are percent-encoded, as browsers do.
std::string QuotedParameter(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out + '"';
}

std::string RandomBoundary() {
    static constexpr std::string_view alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string boundary = "----EngineFormBoundary";
    for (int i = 0; i < 24; ++i) boundary += alphabet[pick(random)];
    return boundary;
}

bool Contains(const std::vector<std::uint8_t>& data, std::string_view needle) {
    return std::search(data.begin(), data.end(), needle.begin(), needle.end()) != data.end();
}

void AppendText(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

void MultipartForm::AddField(std::string name, std::string value) {
    // The empty file name and content type make Encode leave out the filename parameter and the
    // Content-Type line.
    _parts.push_back({std::move(name), {value.begin(), value.end()}, {}, {}});
}

void MultipartForm::AddFile(std::string name, std::vector<std::uint8_t> data, std::string fileName,
                            std::string contentType) {
    // Encode writes the content type unescaped, so a line break in it would start another header
    // line. The check runs before the part is stored, so a throw leaves the form unchanged.
    if (contentType.find_first_of("\r\n") != std::string::npos)
        throw ArgumentException("A form part's content type must be a single line.");
    _parts.push_back({std::move(name), std::move(data), std::move(fileName), std::move(contentType)});
}

RequestBody MultipartForm::Encode() const {
    std::string boundary;
    // Part data may hold any bytes, so a boundary that occurs in a part is drawn again; a reader
    // would otherwise end that part early.
    do {
        boundary = RandomBoundary();
    } while (std::ranges::any_of(_parts, [&](const Part& p) { return Contains(p.Data, boundary); }));

    std::vector<std::uint8_t> body;
    for (const Part& part : _parts) {
        std::string head = "--" + boundary + "\r\nContent-Disposition: form-data; name=" + QuotedParameter(part.Name);
        if (!part.FileName.empty()) head += "; filename=" + QuotedParameter(part.FileName);
        head += "\r\n";
        if (!part.ContentType.empty()) head += "Content-Type: " + part.ContentType + "\r\n";
        head += "\r\n";
        AppendText(body, head);
        body.insert(body.end(), part.Data.begin(), part.Data.end());
        // This line break belongs to the delimiter that follows, not to the part's data.
        AppendText(body, "\r\n");
    }
    // The trailing "--" marks the end; a form without parts encodes to this line alone.
    AppendText(body, "--" + boundary + "--\r\n");
    return RequestBody::Raw(std::move(body), "multipart/form-data; boundary=" + boundary);
}

}  // namespace Engine
