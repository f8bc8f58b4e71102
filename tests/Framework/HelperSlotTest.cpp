#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "RovuzoVurozarur/Runtime/Core/Utility/HelperSlot.h"

namespace {

using RovuzoVurozarur::Utility::HelperSlot;

struct Helper {
    int id = 0;
};

TEST(HelperSlot, ReplacedAndClearedHelpersStayAlive) {
    HelperSlot<Helper> slot(std::make_shared<Helper>(Helper{1}));
    Helper* first = slot.Current();
    slot.Install(std::make_shared<Helper>(Helper{2}));
    slot.Install(nullptr);
    EXPECT_EQ(slot.Current(), nullptr);
    EXPECT_EQ(first->id, 1);  // a reader still inside the first one is safe
}

// Run under the sanitizers this shows a reader never lands on a freed helper.
TEST(HelperSlot, ReadersDuringInstallsSeeAnInstalledHelper) {
    HelperSlot<Helper> slot(std::make_shared<Helper>(Helper{7}));
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) ASSERT_EQ(slot.Current()->id, 7);
    });
    for (int i = 0; i < 2000; ++i) slot.Install(std::make_shared<Helper>(Helper{7}));
    done = true;
    reader.join();
}

}  // namespace
