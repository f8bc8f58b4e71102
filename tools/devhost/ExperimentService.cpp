/*
 * Answers the experiment calls and records what they sent. Both handlers parse the body before
 * taking the lock, and an exception thrown there leaves the state unchanged. ScriptAnswer sets
 * what the parameter handler later looks up by player, while Snapshot shows only what was
 * received, not the scripted answers. All of it lasts until Reset.
 */
#include "tools/devhost/ExperimentService.h"

#include <stdexcept>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/RequestRoute.h"

namespace DevHostTool {
namespace {

namespace API = DadodeZOZ::API;
namespace RequestRoute = DadodeZOZ::API::RequestRoute;

constexpr const char* SecretName = "experiment";

// Parsing without exceptions gives a discarded value for malformed text. That is no object either,
// so one test covers both bad JSON and JSON of another kind.
nlohmann::json ReadObject(const WireRequest& request) {
    nlohmann::json json = nlohmann::json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (!json.is_object()) throw std::invalid_argument("the body is not a JSON object");
    return json;
}

WireAnswer AnswerJson(const nlohmann::json& json) {
    const std::string text = json.dump();
    return WireAnswer{0, "", std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace

void ExperimentService::AddTo(DevHost& host) {
    host.AddWireHandler(SecretName, RequestRoute::Path<API::GetParamsRequest>(), [this](const WireRequest& request) {
        nlohmann::json evaluation = ReadObject(request);
        // A missing playerId, or one that is not a string, does not fail the call: the request is
        // still recorded and the lookup simply runs with an empty name. The name is read out here
        // because the request is moved away below.
        const std::string player = evaluation.value("playerId", nlohmann::json()).is_string()
                                       ? evaluation["playerId"].get<std::string>()
                                       : std::string();
        std::lock_guard guard(_lock);
        _evaluations.push_back(std::move(evaluation));
        if (const auto scripted = _answers.find(player); scripted != _answers.end())
            return AnswerJson(scripted->second);
        return AnswerJson({{"environment", API::Environment::ENV_DEV}, {"params", nlohmann::json::object()}});
    });
    host.AddWireHandler(
        SecretName, RequestRoute::Path<API::ReportDMBatchRequest>(), [this](const WireRequest& request) {
            const nlohmann::json batch = ReadObject(request);
            const auto events = batch.find("events");
            if (events == batch.end() || !events->is_array())
                throw std::invalid_argument("the batch has no events array");
            nlohmann::json seqs = nlohmann::json::array();
            // Each event adds exactly one entry, null when it has no seq or is no object, so
            // positions match the events: [{"seq": 7}, 5, {}] is logged as [7, null, null].
            for (const auto& event : *events)
                seqs.push_back(event.is_object() ? event.value("seq", nlohmann::json()) : nlohmann::json());
            const auto user = batch.find("user");
            nlohmann::json logged{
                {"appId", batch.value("appId", nlohmann::json())},
                {"playerId", user != batch.end() && user->is_object() ? user->value("playerId", nlohmann::json())
                                                                      : nlohmann::json()},
                {"sentAtMs", batch.value("sentAtMs", nlohmann::json())},
                {"seqs", std::move(seqs)}};
            {
                // Events and their batch entry are added under one lock, so a snapshot cannot show
                // one without the other.
                std::lock_guard guard(_lock);
                for (const auto& event : *events) _events.push_back(event);
                _batches.push_back(std::move(logged));
            }
            return AnswerJson(nlohmann::json::object());
        });
}

void ExperimentService::ScriptAnswer(const std::string& playerId, nlohmann::json answer) {
    if (!answer.is_object()) throw std::invalid_argument("a scripted answer must be a JSON object");
    std::lock_guard guard(_lock);
    // Replaces an earlier script for the same player. The answer is not used up by a call, so it
    // is repeated until replaced or reset.
    _answers[playerId] = std::move(answer);
}

nlohmann::json ExperimentService::Snapshot() const {
    std::lock_guard guard(_lock);
    return {{"evaluations", _evaluations}, {"events", _events}, {"batches", _batches}};
}

void ExperimentService::Reset() {
    std::lock_guard guard(_lock);
    _answers.clear();
    _batches = nlohmann::json::array();
    _evaluations = nlohmann::json::array();
    _events = nlohmann::json::array();
}

}  // namespace DevHostTool
