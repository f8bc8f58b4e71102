#pragma once
// A multipart/form-data body (RFC 7578): named text fields and file parts,
// in the order they were added. Encode gives the body with a boundary that
// occurs in none of the parts.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/RequestBody.h"

namespace Engine {

class MultipartForm {
public:
    void AddField(std::string name, std::string value);
    // Throws ArgumentException for a content type that spans lines, which
    // would smuggle headers into the part.
    void AddFile(std::string name, std::vector<std::uint8_t> data, std::string fileName,
                 std::string contentType = "application/octet-stream");

    RequestBody Encode() const;

private:
    struct Part {
        std::string Name;
        std::vector<std::uint8_t> Data;
        std::string FileName;  // empty for a text field
        std::string ContentType;
    };
    std::vector<Part> _parts;
};

}  // namespace Engine
