// Runs the shell headless with a scene that shows the launcher and checks
// the PNG it writes: the loading window's bar and texts, and a message box
// over it. The screenshots stay under the build tree (e2e-screenshots/) for
// a person, or CI, to look at.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

int RunShell(const std::string& arguments, std::string& output) {
    const std::string command = std::string(SHELL_APP) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AppScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        work = std::filesystem::temp_directory_path() / ("tileshell-shot-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        std::filesystem::copy(std::filesystem::path(SHELL_SOURCE_DIR) / "app/Resources", work / "Resources",
                              std::filesystem::copy_options::recursive);
        shots = std::filesystem::path(SHELL_BINARY_DIR) / "e2e-screenshots";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        if (surface) SDL_FreeSurface(surface);
        std::filesystem::remove_all(work);
    }

    // Puts a preview of the launcher in the boot scene in place of the boot
    // itself, so the windows show what the preview asks for, in the built-in
    // texts, and takes frame 3.
    void Shoot(const nlohmann::json& preview, const std::string& file) {
        const auto scenePath = work / "Resources/Scenes/Boot.json";
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(scenePath));
        auto& objects = scene["objects"];
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [](const nlohmann::json& object) { return object["name"] == "GameEntry"; }),
                      objects.end());
        objects.push_back(
            {{"name", "Preview"}, {"components", {{{"type", "Launcher.LauncherPreview"}, {"fields", preview}}}}});
        std::ofstream(scenePath) << scene.dump();
        std::string output;
        const auto png = shots / file;
        const int code =
            RunShell("--headless --resources " + (work / "Resources").string() + " --data-dir " +
                         (work / "data").string() + " --screenshot " + png.string() + " --screenshot-frame 3",
                     output);
        ASSERT_EQ(code, 0) << output;
        surface = IMG_Load(png.string().c_str());
        ASSERT_NE(surface, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = rgba;
    }
    SDL_Color At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in the band of rows [top, bottom) much brighter than the background.
    int BrightPixels(int top, int bottom, int left = 0, int right = -1) const {
        if (right < 0) right = surface->w;
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) count += At(x, y).r > 150 && At(x, y).g > 150;
        return count;
    }

    std::filesystem::path work, shots;
    SDL_Surface* surface = nullptr;
};

// The default 1080 x 2400 screen: one canvas unit is one pixel, the window's
// bottom rows hold the bar (y 220 from the bottom) and the labels.
TEST_F(AppScreenshot, TheLoadingWindowShowsItsBarHalfFullAndItsTexts) {
    Shoot({{"desc", "正在检查版本更新..."}, {"progress", 0.5}, {"appId", "1.0.0"}, {"resId", "7"}},
          "loading-window.png");
    ASSERT_EQ(surface->w, 1080);
    const int barRow = 2400 - 203;  // the bar's lowest rows, below its percent text
    int first = -1, last = -1;
    for (int x = 0; x < surface->w; ++x) {
        const SDL_Color c = At(x, barRow);
        if (c.g > 150 && c.r < 120 && c.b < 140) last = x, first = first < 0 ? x : first;
    }
    EXPECT_EQ(first, 90);                                       // the 900-unit bar starts at 90
    EXPECT_NEAR(last - first + 1, 450, 1);                      // half full
    EXPECT_GT(BrightPixels(2400 - 330, 2400 - 270), 200);       // the description above the bar
    EXPECT_GT(BrightPixels(2400 - 85, 2400 - 35, 0, 540), 50);  // the app version, bottom left
}

TEST_F(AppScreenshot, AMessageBoxShowsItsTextAndButtonsOverTheLoadingWindow) {
    Shoot({{"desc", "正在检查版本更新..."},
           {"messageBox", "当前网络不可用，请检查本地网络设置后点击确认进行重试"},
           {"showType", 2},
           {"style", 3}},
          "message-box.png");
    // The light panel, 900 x 600 around the centre, with dark text in its upper half.
    const SDL_Color panel = At(540, 1200 - 250);
    EXPECT_GT(panel.r, 230);
    int dark = 0;
    for (int y = 1200 - 200; y < 1200 + 20; ++y)
        for (int x = 120; x < 960; ++x) dark += At(x, y).r < 90;
    EXPECT_GT(dark, 500);
    // Two buttons in the bottom row: grey on the left, blue on the right, none in the middle.
    const int row = 1200 + 300 - 100;
    EXPECT_GT(At(540 - 150, row).r, 120);
    EXPECT_GT(At(540 + 150, row).b, 200);
    EXPECT_GT(At(540, row).r, 230);  // the panel between them
}

// The boot's own network dialog (no host to fetch the version file from),
// in the language the launch step chose: English, title, text and buttons.
// The version check fails at once; a second on, the dialog stands.
TEST_F(AppScreenshot, TheBootsNetworkDialogShowsInOneLanguage) {
    std::string output;
    const auto png = shots / "network-dialog.png";
    const int code = RunShell("--headless --resources " + (work / "Resources").string() + " --data-dir " +
                                  (work / "data").string() + " --screenshot " + png.string() + " --screenshot-frame 60",
                              output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[Launcher] dialog: The network is unavailable."), std::string::npos) << output;
    surface = IMG_Load(png.string().c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    surface = rgba;
    EXPECT_GT(At(540, 1200 - 250).r, 230);  // the box's light panel
}

}  // namespace
