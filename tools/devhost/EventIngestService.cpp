/*
 * Registers one backend call that hands each reported batch to the inbox and answers with the
 * inbox's refusal or, failing that, an empty response; the caller goes unused.
 */
#include "tools/devhost/EventIngestService.h"

#include "tools/devhost/BackendRpc.h"

namespace DevHostTool {

void AddEventIngestService(DevHost& host, const AccountBook& accounts, EventInbox& inbox) {
    namespace API = DadodeZOZ::API;
    BackendRpc::Add<API::ReportGameBatchRequest>(
        host, accounts, [&inbox](const API::ReportGameBatchRequest& batch, const BackendRpc::Caller&) {
            if (const auto refusal = inbox.Receive(batch)) return BackendRpc::Refuse(*refusal);
            return BackendRpc::Reply(API::ReportGameBatchResponse());
        });
}

}  // namespace DevHostTool
