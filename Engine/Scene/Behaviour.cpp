/*
 * Starts and stops routines for a component by passing each request to RoutineScheduler together
 * with the component. Starting by name first searches the registered type and its bases, invokes
 * the method found and schedules the Routine it returns under that name. A failed lookup or call
 * is logged and gives a none handle.
 */
#include "Engine/Scene/Behaviour.h"

#include <deque>
#include <exception>

#include "Engine/Console/Console.h"
#include "Engine/Core/Type.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RoutineScheduler.h"

namespace Engine {

ENGINE_REGISTER_ABSTRACT(Behaviour, Component);

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Detail::RoutineScheduler::Start(*this, std::move(routine), {});
}

RoutineHandle Behaviour::StartRoutine(std::string_view methodName, std::any argument) {
    // Look the method up through the dynamic type and its registered bases, nearest first.
    const Type& dynamicType = TypeOfObject(*this);
    // The address of the most derived object, from which UpCast gets to the base that declares the
    // method.
    void* self = dynamic_cast<void*>(this);
    std::deque<const Type*> pending{&dynamicType};
    while (!pending.empty()) {
        const Type* type = pending.front();
        pending.pop_front();
        const Member* member = type->FindMember(std::string(methodName));
        // A static method, or a member that is no method, does not end the search; the bases are
        // still tried.
        if (member && member->MemberKind == Member::Kind::Method && !member->IsStatic) {
            Routine routine;
            try {
                std::any args[1] = {std::move(argument)};
                std::any result = member->Invoke(dynamicType.UpCast(self, *type), std::span<std::any>(args));
                // The pointer form of any_cast gives null when the method returned something else,
                // which leaves the routine empty for the check below.
                if (auto* r = std::any_cast<Routine>(&result)) routine = std::move(*r);
            } catch (const std::exception& e) {
                Console::Error("Routine '" + std::string(methodName) + "' couldn't be started: " + e.what());
                return {};
            }
            if (!routine) break;
            return Detail::RoutineScheduler::Start(*this, std::move(routine), std::string(methodName));
        }
        for (const Type::Base& base : type->Bases()) pending.push_back(base.BaseType);
    }
    Console::Error("Routine '" + std::string(methodName) + "' couldn't be started!");
    return {};
}

void Behaviour::StopRoutine(std::string_view methodName) { Detail::RoutineScheduler::StopByName(*this, methodName); }
void Behaviour::StopRoutine(const Routine& routine) { Detail::RoutineScheduler::StopByRoutine(*this, routine); }
void Behaviour::StopRoutine(const RoutineHandle& routine) { Detail::RoutineScheduler::Stop(*this, routine); }
void Behaviour::StopAllRoutines() { Detail::RoutineScheduler::StopAll(*this); }

}  // namespace Engine
