/*
 * Builds the callback records and enforces their one rule, a non-empty success callback. The
 * shorter constructors delegate to the fullest one of their class, passing nullptr for what the
 * caller left out, so the check stands in one place per record. Failure and update callbacks are
 * stored unchecked and may be empty, so whoever calls them must test them first.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/LoadCallbacks.h"

#include <utility>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur {

namespace {
// Returns the callback so that the check can sit inside a member initialiser; an empty one throws
// before the record exists.
template <class Callback>
Callback Checked(Callback callback, const char* message) {
    if (!callback) throw FrameworkException(message);
    return callback;
}
constexpr const char* kAssetSuccessInvalid = "Load asset success callback is invalid.";
constexpr const char* kSceneSuccessInvalid = "Load scene success callback is invalid.";
constexpr const char* kUnloadSuccessInvalid = "Unload scene success callback is invalid.";
}  // namespace

LoadAssetCallbacks::LoadAssetCallbacks(LoadAssetSuccessCallback success)
    : LoadAssetCallbacks(std::move(success), nullptr, nullptr) {}
LoadAssetCallbacks::LoadAssetCallbacks(LoadAssetSuccessCallback success, LoadAssetFailureCallback failure)
    : LoadAssetCallbacks(std::move(success), std::move(failure), nullptr) {}
// The two-argument forms are told apart by the callable's signature: a lambda with failure's four
// parameters picks the one above, one with update's three picks this. A bare nullptr fits both and
// does not compile.
LoadAssetCallbacks::LoadAssetCallbacks(LoadAssetSuccessCallback success, LoadAssetUpdateCallback update)
    : LoadAssetCallbacks(std::move(success), nullptr, std::move(update)) {}
LoadAssetCallbacks::LoadAssetCallbacks(LoadAssetSuccessCallback success, LoadAssetFailureCallback failure,
                                       LoadAssetUpdateCallback update)
    : _success(Checked(std::move(success), kAssetSuccessInvalid)),
      _failure(std::move(failure)),
      _update(std::move(update)) {}

LoadSceneCallbacks::LoadSceneCallbacks(LoadSceneSuccessCallback success)
    : LoadSceneCallbacks(std::move(success), nullptr, nullptr) {}
LoadSceneCallbacks::LoadSceneCallbacks(LoadSceneSuccessCallback success, LoadSceneFailureCallback failure)
    : LoadSceneCallbacks(std::move(success), std::move(failure), nullptr) {}
LoadSceneCallbacks::LoadSceneCallbacks(LoadSceneSuccessCallback success, LoadSceneUpdateCallback update)
    : LoadSceneCallbacks(std::move(success), nullptr, std::move(update)) {}
LoadSceneCallbacks::LoadSceneCallbacks(LoadSceneSuccessCallback success, LoadSceneFailureCallback failure,
                                       LoadSceneUpdateCallback update)
    : _success(Checked(std::move(success), kSceneSuccessInvalid)),
      _failure(std::move(failure)),
      _update(std::move(update)) {}

UnloadSceneCallbacks::UnloadSceneCallbacks(UnloadSceneSuccessCallback success)
    : UnloadSceneCallbacks(std::move(success), nullptr) {}
// Unloading has no update callback, so two arguments are already the full form and the check sits
// here.
UnloadSceneCallbacks::UnloadSceneCallbacks(UnloadSceneSuccessCallback success, UnloadSceneFailureCallback failure)
    : _success(Checked(std::move(success), kUnloadSuccessInvalid)), _failure(std::move(failure)) {}

}  // namespace RovuzoVurozarur
