#pragma once
// One scripted answer of the payment service's verify, for tests that need
// the backend to say what it says only now and then: a test payment, another
// order status or US-dollar price, or an error.
//
// JSON form, an item of the control command "verifyAnswers" (PaymentService.h):
//   {"status": "Failed", "isTest": true, "priceUs": "4.99"}
//   {"errCode": "Internal", "errMsg": "try later"}
// "status" is an OrderStatus and "errCode" an Error of the schema, each by
// member name or number. An error answers the call with that code and leaves
// the ledger untouched; otherwise the ledger verifies as usual and the answer
// carries the named fields in place of the ledger's (the test flag and the
// price are also recorded on the payment, the status is the answer's only, so
// the payment can still be fulfilled once).
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"

namespace DevHostTool {

struct PaymentVerifyAnswer {
    std::optional<DadodeZOZ::API::OrderStatus> status;
    std::optional<bool> isTest;
    std::optional<std::string> priceUs;
    std::optional<DadodeZOZ::API::Error> errCode;
    std::string errMsg;

    // std::invalid_argument with the reason when the object is not an answer.
    static PaymentVerifyAnswer FromJson(const nlohmann::json& json);
};

}  // namespace DevHostTool
