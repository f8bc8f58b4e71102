/*
 * Reads one fault rule from JSON and rejects combinations that contradict each other. Types are
 * checked while the fields are read, values and combinations afterwards. The two delays only have
 * to be non-negative and may go with any of the other effects.
 */
#include "tools/devhost/FaultRule.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace DevHostTool {

FaultRule FaultRule::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("a fault rule must be an object");
    FaultRule rule;
    try {
        // The only required key: at() throws when it is absent, and the handler below turns that
        // into std::invalid_argument.
        rule.path = json.at("path").get<std::string>();
        rule.delayMs = json.value("delayMs", 0);
        rule.answerDelayMs = json.value("answerDelayMs", 0);
        rule.status = json.value("status", 0);
        rule.drop = json.value("drop", false);
        rule.dropAfterHandler = json.value("dropAfterHandler", false);
        rule.errCode = json.value("errCode", 0);
        rule.errMsg = json.value("errMsg", std::string());
        // Left unset when absent, which means no limit. An explicit 0 is therefore distinct and is
        // refused below.
        if (json.contains("times")) rule.times = json.at("times").get<int>();
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument(std::string("fault rule: ") + error.what());
    }
    if (rule.path.empty() || rule.path.front() != '/')
        throw std::invalid_argument("fault rule: path must start with /");
    if (rule.delayMs < 0 || rule.answerDelayMs < 0) {
        throw std::invalid_argument("fault rule: delayMs and answerDelayMs must not be negative");
    }
    // 0 stands for no status and passes; otherwise 100 to 599 is accepted, so 99 and 600 are
    // refused.
    if (rule.status != 0 && (rule.status < 100 || rule.status > 599)) {
        throw std::invalid_argument("fault rule: status must be an HTTP status");
    }
    if (rule.errCode != 0 && (rule.drop || rule.status != 0)) {
        throw std::invalid_argument("fault rule: errCode answers the request, it cannot go with drop or status");
    }
    if (rule.dropAfterHandler && (rule.drop || rule.status != 0 || rule.errCode != 0)) {
        throw std::invalid_argument(
            "fault rule: dropAfterHandler lets the handler run, it cannot go with drop, status or errCode");
    }
    if (rule.errCode == 0 && !rule.errMsg.empty()) throw std::invalid_argument("fault rule: errMsg needs an errCode");
    if (rule.times && *rule.times < 1) throw std::invalid_argument("fault rule: times must be at least 1");
    return rule;
}

}  // namespace DevHostTool
