/*
 * Reads or writes the sorting order through a single Field call.
 */
#include "Engine/Scene/Renderer.h"

#include "Engine/Scene/FieldSerializer.h"

namespace Engine {

ENGINE_REGISTER_ABSTRACT(Renderer, Behaviour);

void Renderer::SerializeFields(FieldSerializer& fields) { fields.Field("sortingOrder", _sortingOrder); }

}  // namespace Engine
