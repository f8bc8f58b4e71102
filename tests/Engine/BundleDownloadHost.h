#pragma once
// The content host of the download tests: a package folder served on
// 127.0.0.1 under "/main/" and "/fallback/", with faults scripted per file,
// and a record of what was asked. Handlers run on the server's threads.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BundleTestSupport.h"
#include "Engine/Bundles/Services/RemoteServices.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/LocalHttpServer.h"

namespace BundleTests {

class ContentHost {
    template <class F>
    auto Locked(F f) const {
        std::lock_guard lock(_mutex);
        return f();
    }

public:
    struct Seen {
        std::string Prefix;  // "main" or "fallback"
        std::string File;
        std::string Query;
        std::string Range;
        std::string Authorization;
    };

    explicit ContentHost(fs::path folder) : _folder(std::move(folder)) {
        _server.Http.Get(R"(/(main|fallback)/([^/]+))",
                         [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        _server.Start();
    }

    // Lets the held answers go and stops the server before the state its
    // handlers use goes away.
    ~ContentHost() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        _server.Stop();
    }

    std::string Base(const std::string& prefix) const { return _server.Url("/" + prefix); }

    // Answers 500 to this many requests of the file, then serves it.
    void FailTimes(const std::string& file, int times) {
        Locked([&] { _failures[file] = times; });
    }
    void FailAlways(const std::string& file) { FailTimes(file, 1 << 30); }
    // Answers a ranged request with the whole file (200).
    void IgnoreRange(const std::string& file) {
        Locked([&] { _ignoreRange.insert(file); });
    }
    // Serves the file with one byte altered.
    void Corrupt(const std::string& file) {
        Locked([&] { _corrupt.insert(file); });
    }
    // Streams the file a few bytes at a time until the client goes away.
    void Trickle(const std::string& file) {
        Locked([&] { _trickle.insert(file); });
    }
    // Holds every request until this many are in flight (bounded by a few seconds).
    void GateAt(int count) {
        Locked([&] { _gate = count; });
    }
    // Sends the file, then filler without end (chunked) until the client goes
    // away; Overflow() counts the filler bytes sent.
    void Endless(const std::string& file) {
        Locked([&] { _answers[file] = {Scripted::Endless, 0, 0, {}}; });
    }
    // Sends the first bytes of the file, then nothing until the host goes away.
    void Stall(const std::string& file) {
        Locked([&] { _answers[file] = {Scripted::Stalled, 0, 0, {}}; });
    }
    bool StallStarted() const {
        return Locked([&] { return _stallStarted; });
    }
    // Serves the file under this Content-Length (cut short, or padded with zeros).
    void Misstate(const std::string& file, std::size_t length) {
        Locked([&] { _answers[file] = {Scripted::Misstated, length, 0, {}}; });
    }
    // Answers the status with the file as body, and the Location when not empty.
    void Answer(const std::string& file, int status, const std::string& location) {
        Locked([&] { _answers[file] = {Scripted::Status, 0, status, location}; });
    }
    // Serves the file as it is again.
    void Clear(const std::string& file) {
        Locked([&] { _answers.erase(file); });
    }
    std::size_t Overflow() const {
        return Locked([&] { return _overflow; });
    }

    std::vector<Seen> Requests() const {
        std::lock_guard lock(_mutex);
        return _seen;
    }
    std::vector<Seen> RequestsOf(const std::string& file) const {
        std::vector<Seen> of;
        for (const auto& seen : Requests())
            if (seen.File == file) of.push_back(seen);
        return of;
    }
    int MaxInFlight() const {
        return Locked([&] { return _maxInFlight; });
    }
    int MaxInFlightOfOneFile() const {
        return Locked([&] { return _maxInFlightOfOneFile; });
    }
    bool TrickleStarted() const {
        return Locked([&] { return _trickleStarted; });
    }
    bool TrickleClientGone() const {
        return Locked([&] { return _trickleClientGone; });
    }

private:
    void Serve(const httplib::Request& req, httplib::Response& res) {
        const std::string prefix = req.matches[1], file = req.matches[2];
        std::string query;
        for (const auto& [name, value] : req.params) query += name + value;
        std::unique_lock lock(_mutex);
        _seen.push_back({prefix, file, query, req.get_header_value("Range"), req.get_header_value("Authorization")});
        ++_inFlight;
        _maxInFlight = std::max(_maxInFlight, _inFlight);
        _maxInFlightOfOneFile = std::max(_maxInFlightOfOneFile, ++_inFlightByFile[file]);
        // The arrival that reaches the gate lets every waiting request go.
        const int generation = _inFlight >= _gate ? ++_gateGeneration : _gateGeneration;
        _changed.notify_all();
        _changed.wait_for(lock, std::chrono::seconds(5),
                          [&] { return _stopping || _gateGeneration != generation || _inFlight >= _gate; });
        Answer(req, res, file, lock);
        --_inFlight;
        --_inFlightByFile[file];
    }

    void Answer(const httplib::Request& req, httplib::Response& res, const std::string& file,
                std::unique_lock<std::mutex>& lock) {
        if (auto it = _failures.find(file); it != _failures.end() && it->second > 0) {
            --it->second;
            res.status = 500;
            return;
        }
        if (!fs::exists(_folder / file)) {
            res.status = 404;
            return;
        }
        std::string body = ReadText(_folder / file);
        if (_corrupt.count(file)) body[body.size() / 2] ^= 0x01;
        if (auto it = _answers.find(file); it != _answers.end()) {
            AnswerScripted(res, it->second, std::move(body));
            return;
        }
        // The server library answers ranges by itself; forgetting them makes it send the whole file.
        if (_ignoreRange.count(file)) const_cast<httplib::Request&>(req).ranges.clear();
        if (!_trickle.count(file)) {
            res.set_content(body, "application/octet-stream");
            return;
        }
        lock.unlock();
        res.set_content_provider(
            body.size(), "application/octet-stream", [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                Locked([&] { _trickleStarted = true; });
                const bool written = sink.write(body.data() + offset, std::min<size_t>(8, body.size() - offset));
                std::unique_lock wait(_mutex);
                if (!written || !sink.is_writable()) _trickleClientGone = true;
                _changed.wait_for(wait, std::chrono::milliseconds(20), [this] { return _stopping; });
                return written && !_stopping;
            });
        lock.lock();
    }

    struct Scripted {
        enum Kind { Endless, Misstated, Stalled, Status } kind;
        std::size_t length = 0;
        int status = 0;
        std::string location;
    };

    // Under _mutex; the providers run later, on the server's thread.
    void AnswerScripted(httplib::Response& res, const Scripted& scripted, std::string body) {
        if (scripted.kind == Scripted::Status) {
            res.status = scripted.status;
            if (!scripted.location.empty()) res.set_header("Location", scripted.location);
            res.set_content(body, "application/octet-stream");
        } else if (scripted.kind == Scripted::Misstated) {
            body.resize(scripted.length, '\0');
            res.set_content_provider(
                body.size(), "application/octet-stream", [body](size_t offset, size_t length, httplib::DataSink& sink) {
                    return sink.write(body.data() + offset, std::min(length, body.size() - offset));
                });
        } else if (scripted.kind == Scripted::Stalled) {
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [this, body](size_t, size_t, httplib::DataSink& sink) {
                                         if (!sink.write(body.data(), std::min<size_t>(8, body.size()))) return false;
                                         std::unique_lock wait(_mutex);
                                         _stallStarted = true;
                                         _changed.wait(wait, [this] { return _stopping; });
                                         return false;
                                     });
        } else {
            // Bounded all the same, so a client that never stops cannot fill the disk.
            res.set_chunked_content_provider(
                "application/octet-stream", [this, body](size_t offset, httplib::DataSink& sink) {
                    const std::string chunk = offset < body.size() ? body.substr(offset) : std::string(64 * 1024, 'z');
                    if (!sink.write(chunk.data(), chunk.size())) return false;
                    std::lock_guard lock(_mutex);
                    if (offset >= body.size()) _overflow += chunk.size();
                    return !_stopping && _overflow < 256u * 1024u * 1024u;
                });
        }
    }

    fs::path _folder;
    TestSupport::LocalHttpServer _server;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _stopping = false;
    std::map<std::string, int> _failures;
    std::set<std::string> _ignoreRange, _corrupt, _trickle;
    int _gate = 0, _gateGeneration = 0;
    std::vector<Seen> _seen;
    int _inFlight = 0, _maxInFlight = 0, _maxInFlightOfOneFile = 0;
    std::map<std::string, int> _inFlightByFile;
    bool _trickleStarted = false, _trickleClientGone = false, _stallStarted = false;
    std::map<std::string, Scripted> _answers;
    std::size_t _overflow = 0;
};

class HostRemote : public IRemoteServices {
public:
    explicit HostRemote(const ContentHost& host) : _main(host.Base("main")), _fallback(host.Base("fallback")) {}
    std::string GetRemoteMainURL(const std::string& file) override { return _main + "/" + file; }
    std::string GetRemoteFallbackURL(const std::string& file) override { return _fallback + "/" + file; }

private:
    std::string _main, _fallback;
};

// The sample packed as v14 on the host (with "Welcome" changed), the package
// set up in the host play mode with an empty cache and no built-in files.
class BundleDownloadFixture : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        source14 = root / "source14";
        fs::copy(SampleSource, source14, fs::copy_options::recursive);
        WriteText(source14 / "Texts/Welcome.txt", "Welcome to v14.");
    }

    void TearDown() override {
        BundleSystem::Destroy();  // stops transfers while the host still answers
        host.reset();
        BundleFixture::TearDown();
    }

    void StartHost() {
        Pack("v14", HostDir(), source14);
        host = std::make_unique<ContentHost>(HostDir());
    }

    std::shared_ptr<Package> HostPackage(bool withManifest = true) {
        auto package = BundleSystem::CreatePackage("Mirrowen");
        HostPlayModeParameters parameters;
        parameters.CacheFileSystemParameters =
            FileSystemParameters::CreateDefaultCacheFileSystemParameters(std::make_shared<HostRemote>(*host));
        auto init = package->InitializeAsync(parameters);
        Wait(init);
        EXPECT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
        if (withManifest) {
            auto update = package->UpdatePackageManifestAsync("v14");
            Wait(update);
            EXPECT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
        }
        return package;
    }

    // Runs frames until the operation is done.
    template <class Op>
    void Wait(const std::shared_ptr<Op>& operation) {
        ASSERT_TRUE(frames.Until("the operation", [&] { return operation->IsDone(); }));
    }

    TestSupport::FrameLoop frames;

    fs::path HostDir() const { return root / "host"; }
    ManifestBundle BundleOnHost(const std::string& name) const {
        return *PackageManifest::FromJson(ReadText(HostDir() / "Mirrowen_v14.manifest")).FindBundle(name);
    }
    fs::path Cached(const ManifestBundle& bundle) const { return CacheDir() / "Bundles" / bundle.Sha256; }
    fs::path Partial(const ManifestBundle& bundle) const { return CacheDir() / "Bundles" / (bundle.Sha256 + ".tmp"); }

    fs::path source14;
    std::unique_ptr<ContentHost> host;
};

}  // namespace BundleTests
