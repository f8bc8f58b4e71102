/*
 * Keeps one key string in a function-local static, empty until SetPublicKey moves a new one in;
 * PublicKey returns a reference to it.
 */
#include "GameScripts/Procedure/CodeTrust.h"

namespace Procedure::CodeTrust {

namespace {
std::string& Stored() {
    static auto& key = *new std::string();  // leaked: see Engine/Core/ProcessState.h
    return key;
}
}  // namespace

const std::string& PublicKey() { return Stored(); }
void SetPublicKey(std::string pem) { Stored() = std::move(pem); }

}  // namespace Procedure::CodeTrust
