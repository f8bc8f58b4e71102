/*
 * Turns signed bytes into a running shared object. Load checks the signature, reads and vets the
 * name the bytes carry, copies them into a sealed memory file and hands its /proc path to dlopen,
 * throwing CodeLoadException at the first step that fails. One process-wide mutex is held
 * throughout a load. The set of loaded modules is not kept here: both Load and LoadedModules ask
 * TypeRegistry for it.
 */
#include "Engine/Code/CodeLoader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "Engine/Code/ModuleImage.h"
#include "Engine/Code/ModuleName.h"
#include "Engine/Crypto/Signature.h"

namespace Engine::Code {
namespace {

std::mutex& LoadMutex() {
    static std::mutex mutex;
    return mutex;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }
    // Gives up ownership: the -1 left behind makes the destructor skip close.
    int Release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

[[noreturn]] void Fail(CodeLoadFailure failure, const std::string& message) {
    throw CodeLoadException(failure, message);
}

// Reads errno while the message is built, before unwinding closes the caller's descriptor and
// could change it.
[[noreturn]] void FailSystem(const std::string& name, const char* step) {
    Fail(CodeLoadFailure::LoadFailed,
         "Could not load code module '" + name + "': " + step + ": " + std::strerror(errno));
}

// A sealed memory file holding exactly `bytes`: nobody can change it afterwards.
int WriteSealedMemoryFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    // Without MFD_ALLOW_SEALING the F_ADD_SEALS call below would be refused.
    int fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) FailSystem(name, "memfd_create");
    FileDescriptor guard(fd);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop resumes at `written`; a result of 0
        // counts as failure rather than looping forever.
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) FailSystem(name, "write");
        written += static_cast<std::size_t>(n);
    }
    // Goes last because F_SEAL_WRITE blocks further writes; F_SEAL_SEAL then fixes the set of
    // seals itself.
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) FailSystem(name, "seal");
    return guard.Release();
}

}  // namespace

CodeModule CodeLoader::Load(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature,
                            std::string_view publicKeyPem) {
    // Held from the duplicate check through dlopen, so two threads cannot both find a name free
    // and load it twice.
    std::lock_guard lock(LoadMutex());
    if (signature.empty()) Fail(CodeLoadFailure::Unsigned, "The code module is not signed; it was not loaded.");
    if (!Crypto::VerifySignature(publicKeyPem, bytes, signature))
        Fail(CodeLoadFailure::BadSignature,
             "The code module's signature does not verify with the trusted key; it was not loaded.");

    std::optional<std::string> name = ReadModuleName(bytes);
    if (!name)
        Fail(CodeLoadFailure::NotAModule,
             "The code module is not a shared object for this machine or records no module name.");
    if (!IsValidModuleName(*name))
        Fail(CodeLoadFailure::NotAModule, "The code module's name '" + *name + "' is not a valid module name.");
    std::vector<std::string> loaded = TypeRegistry::Modules();
    if (std::find(loaded.begin(), loaded.end(), *name) != loaded.end())
        Fail(CodeLoadFailure::AlreadyLoaded, "A code module named '" + *name + "' is already loaded.");

    FileDescriptor file(WriteSealedMemoryFile(*name, bytes));
    // The system loader knows a module by the path it was opened from and
    // hands back the earlier module for a known path. The descriptor of a
    // loaded module therefore stays open, so its number is never reused.
    const std::string path = "/proc/self/fd/" + std::to_string(file.Get());

    // Must exist before dlopen, which runs the module's static initialisers before it returns.
    TypeRegistry::LoadingModuleScope scope(*name);
    // Never closed: the module's types stay registered for the process's life.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read before anything else can make a dl call that would replace the message.
        const char* error = dlerror();
        scope.Withdraw();
        Fail(CodeLoadFailure::LoadFailed,
             "Could not load code module '" + *name + "': " + (error ? error : "unknown error"));
    }
    // Reached only on success; when dlopen fails, the guard closes the descriptor instead.
    file.Release();
    return CodeModule(*name);
}

CodeModuleList CodeLoader::LoadedModules() {
    CodeModuleList modules;
    for (std::string& name : TypeRegistry::Modules()) modules.emplace_back(std::move(name));
    return modules;
}

}  // namespace Engine::Code
