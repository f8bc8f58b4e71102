/*
 * Checks which URLs OpenURL hands to the installed opener, which it refuses with a warning, and
 * that it logs the URL when no opener is set. The opener is static state that captures the
 * fixture, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"

namespace ApplicationOpenUrlTest {

using Engine::Application;

class OpenUrl : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override { Application::ResetForTests(); }
    std::vector<std::string> opened;
};

TEST_F(OpenUrl, OpensWebPages) {
    // The upper-case scheme counts as https, and the opener gets the text unchanged.
    const std::vector<std::string> urls{"https://example.com/help?a=1", "http://example.com", "HTTPS://Example.com/"};
    for (const std::string& url : urls) Application::OpenURL(url);
    EXPECT_EQ(opened, urls);
}

TEST_F(OpenUrl, RefusesEveryOtherTargetWithAWarning) {
    for (const std::string url : {"file:///data/data/app/shared_prefs/prefs.xml", "javascript:alert('http://x')",
                                  "intent://scan/#Intent;scheme=zxing;end", "mygame://reward?gems=100", "https://",
                                  "http:///etc/passwd", " https://example.com", "example.com", ""}) {
        // A fresh capture for each URL keeps an earlier warning from satisfying this check.
        Engine::Console::Capture console;
        Application::OpenURL(url);
        EXPECT_TRUE(
            console.Contains("OpenURL refused a URL that is not http or https: " + url, Engine::LogType::Warning))
            << url;
    }
    EXPECT_TRUE(opened.empty());
}

TEST(OpenUrlWithoutOpener, LogsTheUrl) {
    Application::ResetForTests();
    Engine::Console::Capture console;
    Application::OpenURL("https://example.com");
    EXPECT_TRUE(console.Contains("OpenURL: https://example.com", Engine::LogType::Log));
}

}  // namespace ApplicationOpenUrlTest
