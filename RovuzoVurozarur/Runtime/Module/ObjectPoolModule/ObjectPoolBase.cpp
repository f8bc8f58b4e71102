/*
 * Builds the full name anew on each call from the derived pool's ObjectType and Name.
 */
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolBase.h"

#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"

namespace RovuzoVurozarur {

std::string ObjectPoolBase::FullName() const { return TypeNamePair(&ObjectType(), Name()).ToString(); }

}  // namespace RovuzoVurozarur
