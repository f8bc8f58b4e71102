// devhost CONFIG.json [--port-file FILE]
//
// Serves the configured files and the emulated backend and experiment
// services on 127.0.0.1 until SIGINT or SIGTERM. The chosen port is printed as
// "devhost listening on http://127.0.0.1:<port>" and, with --port-file,
// written to that file (complete when it appears), so scripts can wait for it.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "Engine/Core/File.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/EmulatedBackend.h"

namespace {

int Usage() {
    std::cerr << "usage: devhost CONFIG.json [--port-file FILE]\n";
    return 2;
}

void WritePortFile(const std::filesystem::path& file, int port) {
    const std::string text = std::to_string(port) + "\n";
    if (const std::error_code error =
            Engine::File::WriteFileAtomically(file, text, Engine::File::Durability::ProcessKill))
        throw std::runtime_error("cannot write " + file.string() + ": " + error.message());
}

}  // namespace

int main(int argc, char** argv) {
    std::string configFile, portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--port-file" && i + 1 < argc) {
            portFile = argv[++i];
        } else if (configFile.empty() && !argument.starts_with("--")) {
            configFile = argument;
        } else {
            return Usage();
        }
    }
    if (configFile.empty()) return Usage();

    // Block the stop signals before any thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::optional<DevHostTool::EmulatedBackend> backend;
    DevHostTool::DevHost host;  // declared after the backend: stops before it goes
    try {
        const auto config = DevHostTool::DevHostConfig::LoadFile(configFile);
        backend.emplace(config.catalogue);
        backend->Install(host);
        host.Start(config);
        if (!portFile.empty()) WritePortFile(portFile, host.Port());
    } catch (const std::exception& error) {
        std::cerr << "devhost: " << error.what() << '\n';
        return 1;
    }
    std::cout << "devhost listening on " << host.BaseUrl() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    host.Stop();
    return 0;
}
