/*
 * Maps a URL path to a regular file under a mount and streams it, whole or as one byte range.
 * Serve resolves the path, takes the file's size and validators, lets ByteRange choose between
 * full, partial and unsatisfiable, then hands the server a provider that reads on demand.
 * Resolution checks the path's text first and its real location afterwards, so both dot segments
 * and symbolic links are judged. When Serve returns false, the response is unchanged.
 */
#include "tools/devhost/StaticFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>

#include "tools/devhost/ByteRange.h"

namespace DevHostTool {
namespace {

namespace fs = std::filesystem;

struct FileFacts {
    std::uint64_t size = 0;
    std::string entityTag;
    std::string lastModified;
};

std::optional<FileFacts> Examine(const fs::path& file) {
    struct stat facts {};
    // stat follows links, so a link to a regular file passes here; a folder or a missing path
    // yields nothing.
    if (::stat(file.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    FileFacts result;
    result.size = static_cast<std::uint64_t>(facts.st_size);
    char tag[64];
    // The quotes belong to the tag. Nanoseconds are padded to nine digits so that they cannot run
    // into the seconds: 256 bytes modified at 16 s and 1 ns give "100-10000000001".
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%09lx\"", static_cast<unsigned long long>(facts.st_size),
                  static_cast<unsigned long long>(facts.st_mtim.tv_sec), static_cast<long>(facts.st_mtim.tv_nsec));
    result.entityTag = tag;
    std::tm utc{};
    gmtime_r(&facts.st_mtim.tv_sec, &utc);
    char date[64];
    // HTTP dates need English day and month names, which %a and %b give in the default C locale.
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    result.lastModified = date;
    return result;
}

const char* ContentTypeOf(const fs::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".json") return "application/json";
    if (extension == ".txt") return "text/plain";
    return "application/octet-stream";
}

bool IsInside(const fs::path& file, const fs::path& root) {
    std::error_code error;
    // canonical resolves links and fails on a missing file, which therefore counts as not inside.
    const fs::path realFile = fs::canonical(file, error);
    if (error) return false;
    const fs::path realRoot = fs::canonical(root, error);
    if (error) return false;
    // The file is inside when every component of the root was matched. Comparing components rather
    // than text keeps /data/content2 out of /data/content.
    auto [rootEnd, fileAt] = std::mismatch(realRoot.begin(), realRoot.end(), realFile.begin(), realFile.end());
    return rootEnd == realRoot.end();
}

}  // namespace

StaticFiles::StaticFiles(std::vector<StaticMount> mounts) : _mounts(std::move(mounts)) {
    // With the longest prefix first, /cdn/a/ is tried before /cdn/. The stable sort keeps the
    // configured order among equal lengths, so the first of two identical prefixes wins.
    std::stable_sort(_mounts.begin(), _mounts.end(), [](const StaticMount& a, const StaticMount& b) {
        return a.urlPrefix.size() > b.urlPrefix.size();
    });
}

std::optional<fs::path> StaticFiles::Resolve(const std::string& urlPath) const {
    for (const StaticMount& mount : _mounts) {
        if (!urlPath.starts_with(mount.urlPrefix)) continue;
        fs::path file = mount.dir;
        std::string_view rest = std::string_view(urlPath).substr(mount.urlPrefix.size());
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            const std::string_view segment = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            // Doubled slashes collapse: "a//b" finds the same file as "a/b".
            if (segment.empty()) continue;
            // A NUL would cut the path short once it is passed to stat as a C string.
            if (segment == "." || segment == ".." || segment.find('\0') != std::string_view::npos) return std::nullopt;
            file /= std::string(segment);
        }
        if (IsInside(file, mount.dir)) return file;
        // The first matching mount decides; a file missing there is not looked for under a shorter
        // prefix.
        return std::nullopt;
    }
    return std::nullopt;
}

bool StaticFiles::Serve(const httplib::Request& request, httplib::Response& response) const {
    const auto file = Resolve(request.path);
    if (!file) return false;
    const auto facts = Examine(*file);
    if (!facts) return false;

    response.set_header("Accept-Ranges", "bytes");
    response.set_header("ETag", facts->entityTag);
    response.set_header("Last-Modified", facts->lastModified);
    const ByteRange range = ByteRange::Decide(request.get_header_value("Range"), request.get_header_value("If-Range"),
                                              facts->entityTag, facts->lastModified, facts->size);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(facts->size));
        return true;
    }

    std::uint64_t first = 0, length = facts->size;
    response.status = 200;
    if (range.kind == ByteRange::Kind::Partial) {
        first = range.first;
        // Both ends are inclusive: bytes 100 to 199 have length 100.
        length = range.last - range.first + 1;
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) +
                                                 "/" + std::to_string(facts->size));
    }
    // Streamed from the file: content packages can be large. A provider with
    // a known length is never compressed by the server, so ranges stay exact.
    auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
    // The provider runs after Serve has returned, so it shares ownership of the stream. The shared
    // pointer also keeps the lambda copyable, which an ifstream captured by value would not.
    response.set_content_provider(
        length, ContentTypeOf(*file), [stream, first](std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            // A short read sets the stream's fail state, in which seekg would do nothing, so it is
            // cleared first. The offset counts from the start of the answer: offset 50 of a range
            // that starts at 100 reads from byte 150.
            stream->clear();
            stream->seekg(static_cast<std::streamoff>(first + offset));
            stream->read(buffer, static_cast<std::streamsize>(std::min(wanted, sizeof buffer)));
            const std::streamsize got = stream->gcount();
            if (got <= 0) return false;  // the file shrank under us: end the connection
            return sink.write(buffer, static_cast<std::size_t>(got));
        });
    return true;
}

}  // namespace DevHostTool
