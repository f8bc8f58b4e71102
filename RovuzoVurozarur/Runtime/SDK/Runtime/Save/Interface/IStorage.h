#pragma once
// IStorage: the registry of the player record's sections (Storage.h), as the
// rest of the SDK and the game logic reach it.
//
//   storage->InitializeStorage({std::make_shared<MySection>()}, true);  // game logic
//   if (auto common = storage->Get<StorageCommon>()) common->SetEmail("...");
//
// Main thread, except AddStorageUpdateTask.
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageBase.h"

namespace DadodeZOZ::Save {

using StorageSections = std::vector<std::shared_ptr<StorageBase>>;

class IStorage : public Core::IAutoResolvable {
public:
    // Registers the sections whose names are new (in list order) and loads
    // them from the stored record; a full call completes the initialisation.
    virtual void InitializeStorage(const StorageSections& storages, bool isFullInitialized) = 0;

    // The registered section of type T; null when none is registered under
    // T's name. Engine::InvalidOperationException when the section under that
    // name is of another type.
    template <class T>
    std::shared_ptr<T> Get() {
        std::shared_ptr<StorageBase> section = GetSection(Engine::TypeOf<T>());
        if (!section) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(section);
        if (!typed) ThrowWrongType(Engine::TypeOf<T>(), *section);
        return typed;
    }

    // Runs `cb` on the first call of this installation and answers true;
    // every later call, with any action, answers false and runs nothing.
    virtual bool RunOnce(const std::function<void()>& cb) = 0;

    // Queues work that runs, on the main thread, before the next
    // serialisation of the record. Any thread.
    virtual void AddStorageUpdateTask(std::function<void()> updateTask) = 0;

protected:
    virtual std::shared_ptr<StorageBase> GetSection(const Engine::Type& type) = 0;
    [[noreturn]] static void ThrowWrongType(const Engine::Type& wanted, const StorageBase& found);
};

}  // namespace DadodeZOZ::Save
