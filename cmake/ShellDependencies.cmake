# Every dependency is a Debian package installed by scripts/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Protobuf REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SQLiteCpp REQUIRED)
find_package(CURL REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# What a person sees: the frame's renderer and input, PNG textures and
# screenshots, text from system fonts found by family name.
find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(Fontconfig REQUIRED)
# Audio: the engine's sources play through SDL2_mixer over SDL2's audio.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# The debug overlay's immediate-mode GUI (a static library with its font
# rasteriser from stb); our own renderer draws its lists through SDL.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
