#pragma once
// The public key (PEM) that game-logic modules delivered with the content
// must be signed with. The app sets it at start from its trusted key file;
// without one every module is refused. Main thread only.
#include <string>

namespace Procedure::CodeTrust {

const std::string& PublicKey();
void SetPublicKey(std::string pem);

}  // namespace Procedure::CodeTrust
