/*
 * Builds the full name afresh on each call from owner type and name.
 */
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmBase.h"

#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"

namespace RovuzoVurozarur {

std::string FsmBase::FullName() const { return TypeNamePair(&OwnerType(), _name).ToString(); }

}  // namespace RovuzoVurozarur
