// The shell executable. It will load the boot scene from the built-in
// resources and run the frame loop; for now it only checks its arguments.
#include <cstdlib>
#include <string>

#include "Engine/Console/Console.h"

int main(int argc, char** argv) {
    int frames = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    Engine::Console::Info("tileshell: " + std::to_string(frames) + " frames");
    return EXIT_SUCCESS;
}
