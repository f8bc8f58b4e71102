/*
 * Runs the HTTP server and routes its requests. Handlers, state sections and control commands are
 * collected first; Start pairs the handlers with codecs for their secrets, loads files and faults,
 * binds the port and listens on a thread of its own. A GET then passes the fault table to the
 * static files, a POST passes it to the codec, the handler and the codec again, while the control
 * and state paths skip it. The registered tables are read by request threads without a lock, so
 * they must not change while the server runs.
 */
#include "tools/devhost/DevHost.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tools/devhost/ConnectionDrop.h"
#include "tools/devhost/FaultTable.h"
#include "tools/devhost/StaticFiles.h"
#include "tools/devhost/WireCodec.h"

namespace DevHostTool {
namespace {

constexpr const char* ControlPath = "/__control";
constexpr const char* StatePath = "/__state";
constexpr const char* Loopback = "127.0.0.1";

// Names its secret only; the codec is made in Start, so a later Start can use another
// configuration.
struct Registration {
    std::string secretName;
    std::string path;
    WireHandler handler;
};

struct StateSection {
    std::string name;
    std::function<nlohmann::json()> snapshot;
    std::function<void()> reset;
};

// A registration made ready for one run: the codec holds the secret that Start looked up.
struct WireEndpoint {
    WireCodec codec;
    WireHandler handler;
};

void AnswerText(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text, "text/plain");
}

}  // namespace

// Request threads reach this through a reference captured in the routes, so it must outlive the
// server; Stop, also run by the destructor, joins the listener before anything here is destroyed.
struct DevHost::Impl {
    std::vector<Registration> registrations;
    std::vector<StateSection> sections;
    std::map<std::string, ControlCommand, std::less<>> commands;
    mutable std::mutex postsLock;
    // Filled by request threads and read by PostTimes, hence the lock. Neither the reset command
    // nor a new Start empties it.
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> posts;
    FaultTable faults;
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    // Lets Start stop waiting when the accept loop ends before it was seen running.
    std::atomic<bool> listenerEnded{false};
    std::optional<StaticFiles> files;
    std::map<std::string, WireEndpoint, std::less<>> endpoints;
    int port = 0;

    // True when the fault has answered (or dropped) the request; a forced
    // error code is left to the wire layer.
    bool Disrupt(const FaultRule& rule, const httplib::Request& request, httplib::Response& response) {
        // The delay comes first and combines with what follows: a rule with delayMs 500 and status
        // 503 waits half a second, then answers 503. A false result means the wait was cut short
        // by Stop.
        if (rule.delayMs > 0 && !faults.Delay(rule.delayMs)) {
            AnswerText(response, 503, "devhost is stopping");
            return true;
        }
        if (rule.drop) {
            // A dropped request needs no answer, since its socket is already shut down; the 500
            // shows the client that the drop did not work.
            if (!DropConnection(request)) AnswerText(response, 500, "devhost could not drop the connection");
            return true;
        }
        if (rule.status != 0) {
            AnswerText(response, rule.status, "injected fault");
            return true;
        }
        return false;
    }

    void HandleGet(const httplib::Request& request, httplib::Response& response) {
        // Answered before the fault table is asked, so tests can read the state whatever faults
        // are set.
        if (request.path == StatePath) return HandleState(response);
        const auto rule = faults.Take(request.path);
        // Only the delay, drop and status of a rule act on a GET. One that sets just an error code
        // lets the file be served as usual.
        if (rule && Disrupt(*rule, request, response)) return;
        if (!files->Serve(request, response)) AnswerText(response, 404, "not found");
    }

    void HandlePost(const httplib::Request& request, httplib::Response& response) {
        if (request.path == ControlPath) return HandleControl(request, response);
        // Read before the post shows in the state, so a release sent once a
        // client saw it there lets its held answer go.
        const unsigned releases = faults.ReleaseCount();
        {
            std::lock_guard guard(postsLock);
            posts.emplace_back(request.path, std::chrono::steady_clock::now());
        }
        // Taken once per request; the same rule is consulted again after the handler, for the late
        // drop and the held answer.
        const auto rule = faults.Take(request.path);
        if (rule && Disrupt(*rule, request, response)) return;
        const auto endpoint = endpoints.find(request.path);
        if (endpoint == endpoints.end()) return AnswerText(response, 404, "no handler for " + request.path);
        // The forced code is sent without opening the body or running the handler, so the
        // services' state does not change. It still needs a registered path, whose codec writes
        // the answer.
        if (rule && rule->errCode != 0) {
            return endpoint->second.codec.WriteAnswer(request, WireAnswer{rule->errCode, rule->errMsg, {}}, response);
        }
        std::vector<std::uint8_t> body;
        try {
            body = endpoint->second.codec.OpenRequest(request);
        } catch (const std::exception& error) {
            return AnswerText(response, 400, std::string("unreadable wire body: ") + error.what());
        }
        WireAnswer answer;
        try {
            answer = endpoint->second.handler(WireRequest{request.path, request.headers, std::move(body)});
        } catch (const std::exception& error) {
            return AnswerText(response, 500, std::string("handler failed: ") + error.what());
        }
        // The handler has already run here, so its changes stand although the client sees no
        // answer; this lets a test check how a client repeats a request that did take effect.
        if (rule && rule->dropAfterHandler) {
            if (!DropConnection(request)) AnswerText(response, 500, "devhost could not drop the connection");
            return;
        }
        // The release count read at the start is passed along, so a release that came while the
        // handler ran is not missed.
        if (rule && rule->answerDelayMs > 0 && !faults.Hold(rule->answerDelayMs, releases)) {
            return AnswerText(response, 503, "devhost is stopping");
        }
        endpoint->second.codec.WriteAnswer(request, answer, response);
    }

    void HandleControl(const httplib::Request& request, httplib::Response& response) {
        // With exceptions turned off, unparsable text gives a discarded value, which is no object
        // and is refused below.
        const nlohmann::json command = nlohmann::json::parse(request.body, nullptr, false);
        if (!command.is_object() || command.empty()) {
            return AnswerText(response, 400, "expected {\"faults\": [...], \"reset\": true}");
        }
        // Everything is read into these locals first and applied only after the loop. A wrong
        // value or an unknown key anywhere in the object thus refuses the command before any state
        // has changed.
        std::optional<std::vector<FaultRule>> rules;
        bool reset = false;
        bool release = false;
        std::vector<std::function<void()>> changes;
        try {
            for (const auto& [key, value] : command.items()) {
                if (key == "faults") {
                    if (!value.is_array()) throw std::invalid_argument("\"faults\" must be an array");
                    rules.emplace();
                    for (const auto& rule : value) rules->push_back(FaultRule::FromJson(rule));
                } else if (key == "reset") {
                    if (!value.is_boolean()) throw std::invalid_argument("\"reset\" must be true or false");
                    reset = value.get<bool>();
                } else if (key == "releaseHeldAnswers") {
                    if (!value.is_boolean())
                        throw std::invalid_argument("\"releaseHeldAnswers\" must be true or false");
                    // The built-in names are compared first, so an added command called "faults"
                    // or "reset" would not be reached.
                    release = value.get<bool>();
                } else if (const auto added = commands.find(key); added != commands.end()) {
                    // Calling the command here only checks its value; the change it returns runs
                    // after the whole object was accepted.
                    changes.push_back(added->second(value));
                } else {
                    throw std::invalid_argument("unknown control command \"" + key + "\"");
                }
            }
        } catch (const std::invalid_argument& error) {
            return AnswerText(response, 400, error.what());
        }
        // Applied in this fixed order, not in the order of the keys: the reset comes first so that
        // it cannot undo changes sent with it.
        if (reset) {
            for (const StateSection& section : sections) section.reset();
        }
        // An absent "faults" key leaves the rules as they are, while an empty array clears them.
        if (rules) faults.Replace(std::move(*rules));
        for (const auto& change : changes) change();
        if (release) faults.ReleaseHeld();
        response.status = 200;
        response.set_content("{}", "application/json");
    }

    void HandleState(httplib::Response& response) {
        nlohmann::json state = nlohmann::json::object();
        // Sections are keyed by name, so of two with the same name the later registered one shows.
        for (const StateSection& section : sections) state[section.name] = section.snapshot();
        response.status = 200;
        response.set_content(state.dump(2), "application/json");
    }
};

DevHost::DevHost() : _impl(std::make_unique<Impl>()) {}

DevHost::~DevHost() { Stop(); }

void DevHost::AddWireHandler(std::string secretName, std::string path, WireHandler handler) {
    _impl->registrations.push_back({std::move(secretName), std::move(path), std::move(handler)});
}

void DevHost::AddStateSection(std::string name, std::function<nlohmann::json()> snapshot, std::function<void()> reset) {
    _impl->sections.push_back({std::move(name), std::move(snapshot), std::move(reset)});
}

std::vector<std::chrono::steady_clock::time_point> DevHost::PostTimes(const std::string& path) const {
    std::lock_guard guard(_impl->postsLock);
    std::vector<std::chrono::steady_clock::time_point> times;
    // Paths are compared whole and exactly; a path without posts gives an empty list.
    for (const auto& [posted, at] : _impl->posts) {
        if (posted == path) times.push_back(at);
    }
    return times;
}

void DevHost::AddControlCommand(std::string name, ControlCommand prepare) {
    // A second command of the same name replaces the first.
    _impl->commands.insert_or_assign(std::move(name), std::move(prepare));
}

void DevHost::Start(const DevHostConfig& config) {
    if (_impl->server) throw std::logic_error("the devhost is already running");
    Impl& impl = *_impl;
    // Rebuilt from the registrations at each start, so codecs made from an earlier configuration's
    // secrets do not linger.
    impl.endpoints.clear();
    for (const Registration& registration : impl.registrations) {
        const auto secret = config.secrets.find(registration.secretName);
        if (secret == config.secrets.end()) {
            throw std::invalid_argument("no secret named \"" + registration.secretName + "\" for " + registration.path);
        }
        // The handler is copied, not moved, because the registration is needed again by a later
        // Start. For a path registered twice the last handler wins.
        impl.endpoints.insert_or_assign(registration.path,
                                        WireEndpoint{WireCodec(secret->second), registration.handler});
    }
    // Filled before the server listens; HandleGet uses it without a check.
    impl.files.emplace(config.staticMounts);
    impl.faults.Replace(config.faults);
    // Undoes the Interrupt of an earlier Stop, so that delays wait again.
    impl.faults.Resume();

    auto server = std::make_unique<httplib::Server>();
    // The server's default shares the port with any other listener
    // (SO_REUSEPORT): a stale devhost would then quietly take half of the
    // requests. Reusing the address alone still allows a quick restart.
    // Answers are small writes: without TCP_NODELAY (inherited by accepted
    // sockets) each one waits for the client's delayed acknowledgement.
    server->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });

    // The server would cut every answer body down to the request's ranges by
    // itself, and knows neither If-Range nor file sizes; the static files
    // read the Range header themselves, so its parsed form is cleared here.
    server->set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        const_cast<httplib::Request&>(request).ranges.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Both patterns match every path; the routing by path is done in HandleGet and HandlePost.
    server->Get(".*", [&impl](const httplib::Request& q, httplib::Response& r) { impl.HandleGet(q, r); });
    server->Post(".*", [&impl](const httplib::Request& q, httplib::Response& r) { impl.HandlePost(q, r); });

    int port = config.port;
    // Port 0 takes any free port, so the number is known only after binding and is read from
    // Port().
    if (port == 0) {
        port = server->bind_to_any_port(Loopback);
    } else if (!server->bind_to_port(Loopback, port)) {
        // Brings a failed fixed port into the same form as a failed free one, for the single check
        // below.
        port = -1;
    }
    if (port <= 0) {
        throw std::runtime_error("the devhost cannot listen on " + std::string(Loopback) + ":" +
                                 std::to_string(config.port));
    }
    impl.port = port;
    // Stored only once the port is bound. A Start that throws earlier leaves no server behind, so
    // it can be tried again and Stop has nothing to do.
    impl.server = std::move(server);
    // The socket already listens, so clients may connect at once; waiting for
    // the accept loop lets an early Stop reach it.
    impl.listenerEnded = false;
    impl.listener = std::thread([&impl] {
        impl.server->listen_after_bind();
        impl.listenerEnded = true;
    });
    while (!impl.server->is_running() && !impl.listenerEnded) std::this_thread::yield();
}

void DevHost::Stop() {
    Impl& impl = *_impl;
    // Makes a second Stop, or one without a Start, do nothing; the destructor relies on this.
    if (!impl.server) return;
    // The order matters. Requests waiting in a delay or a held answer are woken first, then the
    // server stops accepting, then idle connections are cut; otherwise the join below would wait
    // for them.
    impl.faults.Interrupt();
    impl.server->stop();
    DropAllConnections(impl.port);
    impl.listener.join();
    // Only after the join, because the listener thread uses the server until it ends. The empty
    // pointer is what allows a new Start.
    impl.server.reset();
}

// 0 before the first successful Start; after Stop it still gives the last port.
int DevHost::Port() const { return _impl->port; }

std::string DevHost::BaseUrl() const { return "http://" + std::string(Loopback) + ":" + std::to_string(Port()); }

FaultTable& DevHost::Faults() { return _impl->faults; }

}  // namespace DevHostTool
