/*
 * Checks that the functions of the Tween namespace hand calls to the installed ITweenHelper and
 * bring its answers and exceptions back. RecordingHelper turns a call into operation name,
 * argument texts and raw pointers, which the tests compare with a literal. The installed helper
 * outlives a single test, so the fixture installs a fresh recorder before each one and removes it
 * afterwards. Two further tests pin the size of the operation table and the enum numbers.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Extension/Tween/Tween.h"
#include "RovuzoVurozarur/Runtime/Extension/Tween/TweenExtensions.h"

using namespace RovuzoVurozarur;
namespace Tween = RovuzoVurozarur::Utility::Tween;

namespace {

template <class T>
struct IsFunction : std::false_type {};
template <class Signature>
struct IsFunction<std::function<Signature>> : std::true_type {};

// The text a recorded argument is compared by; engine values the test cannot
// build (declared only) read as "?".
template <class T>
std::string Text(const T& value) {
    std::ostringstream out;
    // bool comes before the arithmetic branch, which would accept it too and write 1 or 0. Scoped
    // enums have no stream output, hence the cast.
    if constexpr (std::is_same_v<T, bool>)
        out << (value ? "true" : "false");
    else if constexpr (std::is_enum_v<T>)
        out << static_cast<std::underlying_type_t<T>>(value);
    else if constexpr (std::is_arithmetic_v<T>)
        out << value;
    else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
        out << (value ? "@" : "null");
    else if constexpr (IsFunction<T>::value)
        out << (value ? "fn" : "null");
    else
        out << "?";
    return out.str();
}

// A pointer is noted twice, as "@" or "null" among the arguments and by address in pointers, so
// comparing calls also compares which object was passed.
struct Call {
    std::string operation;
    std::vector<std::string> arguments;
    std::vector<const void*> pointers;
    bool operator==(const Call&) const = default;
};

// Records every operation it receives, generated from the same table, and
// answers `answer`.
class RecordingHelper : public Tween::ITweenHelper {
public:
    std::vector<Call> calls;
    // Cast to each operation's result type, so 41 serves as an id or a count and reads as true for
    // bool.
    std::int64_t answer = 41;
    std::function<void()> lastCallback;
    std::function<void(void*, float)> lastFloatCustom;

// The parentheses around Args keep its commas inside one macro argument until they are unwrapped.
// With override, a row that does not match the interface fails to compile.
#define RECORD(Result, Name, Params, Args) \
    Result Name Params override { return Record<Result>(#Name, ROVUZO_TWEEN_UNWRAP Args); }
    ROVUZO_TWEEN_OPERATIONS(RECORD)
#undef RECORD

#define RECORD_CUSTOM(Value)                                                                             \
    std::int64_t Custom(void* target, Value startValue, Value endValue, float duration,                  \
                        std::function<void(void*, Value)> onValueChange, ROVUZO_TWEEN_TUNING) override { \
        return Record<std::int64_t>("Custom", target, startValue, endValue, duration, onValueChange,     \
                                    ROVUZO_TWEEN_TUNING_ARGS);                                           \
    }
    ROVUZO_TWEEN_CUSTOM_KINDS(RECORD_CUSTOM)
#undef RECORD_CUSTOM

private:
    template <class Result, class... Args>
    Result Record(const char* operation, const Args&... args) {
        Call call{operation, {Text(args)...}, {}};
        (Keep(call, args), ...);
        calls.push_back(std::move(call));
        if constexpr (!std::is_void_v<Result>) return static_cast<Result>(answer);
    }
    // Types are matched exactly at compile time: a callback of another signature is written as
    // text but not stored. A later callback of the same type replaces the stored one.
    template <class T>
    void Keep(Call& call, const T& value) {
        if constexpr (std::is_pointer_v<T>) call.pointers.push_back(value);
        if constexpr (std::is_same_v<T, std::function<void()>>) lastCallback = value;
        if constexpr (std::is_same_v<T, std::function<void(void*, float)>>) lastFloatCustom = value;
    }
};

// Opaque engine objects: only their addresses travel through the facade.
alignas(std::max_align_t) char transformStorage;
alignas(std::max_align_t) char canvasGroupStorage;
Engine::Transform* const transform = reinterpret_cast<Engine::Transform*>(&transformStorage);
Engine::CanvasGroup* const canvasGroup = reinterpret_cast<Engine::CanvasGroup*>(&canvasGroupStorage);

struct Target {
    float value = 0;
};

class TweenFacade : public ::testing::Test {
protected:
    std::shared_ptr<RecordingHelper> helper = std::make_shared<RecordingHelper>();
    void SetUp() override { Tween::SetTweenHelper(helper); }
    void TearDown() override { Tween::SetTweenHelper(nullptr); }
    const Call& Last() const { return helper->calls.back(); }
};

// The six tuning arguments as a caller who gives none gets them, in parameter order: the first is
// Ease::Default, the third the cycle mode.
const std::vector<std::string> kDefaultTuning = {"0", "1", "0", "0", "0", "false"};

std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The first form has no target: its "null" is the empty callback, which is no pointer, so pointers
// stays empty.
TEST_F(TweenFacade, DelayReachesTheHelperWithItsDefaults) {
    EXPECT_EQ(Tween::Delay(1.5f), 41);
    EXPECT_EQ(Last(), (Call{"Delay", {"1.5", "null", "false", "true"}, {}}));
    Tween::Delay(
        transform, 2.0f, [] {}, true, false);
    EXPECT_EQ(Last(), (Call{"Delay", {"@", "2", "fn", "true", "false"}, {transform}}));
}

TEST_F(TweenFacade, AnimationWithOnlyEndValueAndDurationGetsTheDefaultTuning) {
    Tween::Scale(transform, 2.0f, 0.5f);
    EXPECT_EQ(Last(), (Call{"Scale", Join({"@", "2", "0.5"}, kDefaultTuning), {transform}}));
}

// The five floats all differ, so two of them swapped on the way would show. 31 is
// Ease::InOutBounce, and the 1 after the 3 is CycleMode::Yoyo.
TEST_F(TweenFacade, EveryArgumentPassesUnchangedToTheMatchingOverload) {
    Tween::Alpha(canvasGroup, 0.25f, 1.0f, 2.0f, Ease::InOutBounce, 3, CycleMode::Yoyo, 0.5f, 0.75f, true);
    EXPECT_EQ(Last(), (Call{"Alpha", {"@", "0.25", "1", "2", "31", "3", "1", "0.5", "0.75", "true"}, {canvasGroup}}));
}

TEST_F(TweenFacade, ResultsComeBackUnchanged) {
    helper->answer = 7;
    EXPECT_EQ(Tween::StopAll(), 7);
    EXPECT_EQ(Last(), (Call{"StopAll", {"null"}, {nullptr}}));
    EXPECT_EQ(Tween::CompleteAll(), 7);
    EXPECT_EQ(Last(), (Call{"CompleteAll", {"null"}, {nullptr}}));
    EXPECT_TRUE(Tween::IsAlive(5));
    helper->answer = -3;
    EXPECT_EQ(Tween::UIFillAmount(nullptr, 1.0f, 1.0f), -3);
}

TEST_F(TweenFacade, OnCompleteExtensionAnswersExactlyTheIdItWasGiven) {
    int completed = 0;
    EXPECT_EQ(TweenExtensions::OnComplete(Tween::PositionX(transform, 3.0f, 1.0f), [&] { ++completed; }), 41);
    EXPECT_EQ(Last(), (Call{"OnComplete", {"41", "fn"}, {}}));
    helper->lastCallback();
    EXPECT_EQ(completed, 1);
}

// The id 41 came from the first recorder, yet Stop goes to the second: an id carries no tie to the
// helper that issued it.
TEST_F(TweenFacade, AnIdGoesUnchangedToWhicheverHelperIsInstalledWhenUsed) {
    const std::int64_t id = Tween::Delay(1.0f);
    auto next = std::make_shared<RecordingHelper>();
    Tween::SetTweenHelper(next);
    Tween::Stop(id);
    EXPECT_EQ(next->calls, (std::vector<Call>{{"Stop", {"41"}, {}}}));
    EXPECT_EQ(helper->calls.size(), 1u);
}

TEST_F(TweenFacade, CustomForwardsToTheSameValueKindAndRestoresTheTarget) {
    Target target;
    Tween::Custom<Target>(&target, 0.0f, 1.0f, 2.0f, [](Target* t, float value) { t->value = value; });
    EXPECT_EQ(Last(), (Call{"Custom", Join({"@", "0", "1", "2", "fn"}, kDefaultTuning), {&target}}));
    // The helper knows the target only as void*, so calling the stored callback shows that it is
    // cast back to Target* before the lambda runs.
    helper->lastFloatCustom(&target, 0.5f);
    EXPECT_EQ(target.value, 0.5f);
    Tween::Custom<Target>(&target, std::int64_t{2}, std::int64_t{9}, 1.0f, nullptr);
    EXPECT_EQ(Last().arguments[1], "2");  // the 64-bit overload, not the float one
    // A null callback must arrive as an empty function, not as a wrapper around nothing, or the
    // helper could not tell that none was given.
    EXPECT_EQ(Last().arguments[4], "null");
}

TEST_F(TweenFacade, HelperExceptionsReachTheCaller) {
    struct Failing : RecordingHelper {
        bool IsAlive(std::int64_t) override { throw std::logic_error("unknown id"); }
    };
    Tween::SetTweenHelper(std::make_shared<Failing>());
    EXPECT_THROW(Tween::IsAlive(1), std::logic_error);
}

// One call per form of operation; they share the generated forwarding.
const std::vector<std::pair<const char*, std::function<void()>>> kOperations = {
    {"IsTweening", [] { Tween::IsTweening(transform); }},
    {"GetTweenCount", [] { Tween::GetTweenCount(transform); }},
    {"IsAlive", [] { Tween::IsAlive(1); }},
    {"Stop", [] { Tween::Stop(1); }},
    {"Complete", [] { Tween::Complete(1); }},
    {"StopAll", [] { Tween::StopAll(); }},
    {"CompleteAll", [] { Tween::CompleteAll(); }},
    {"OnComplete", [] { Tween::OnComplete(1, [] {}); }},
    {"Delay", [] { Tween::Delay(1.0f); }},
    {"Delay on a target", [] { Tween::Delay(transform, 1.0f); }},
    {"Scale", [] { Tween::Scale(transform, 1.0f, 1.0f); }},
    {"Alpha from to", [] { Tween::Alpha(canvasGroup, 0.0f, 1.0f, 1.0f); }},
    {"Custom", [] { Tween::Custom<Target>(nullptr, 0.0f, 1.0f, 1.0f, nullptr); }},
    {"TweenExtensions.OnComplete", [] { TweenExtensions::OnComplete(1, nullptr); }},
};

// A missing exception is noted without ending the loop, so one run names each operation that did
// not throw. The fixture still holds the removed recorder, which lets the last check prove that
// nothing reached it.
TEST_F(TweenFacade, WithoutAHelperEveryOperationThrowsAndCallsNothing) {
    Tween::SetTweenHelper(nullptr);
    for (const auto& [name, operation] : kOperations) {
        try {
            operation();
            ADD_FAILURE() << name << " did not throw";
        } catch (const FrameworkException& e) {
            EXPECT_EQ(e.Message(), "ITweenHelper is invalid.") << name;
        }
    }
    EXPECT_TRUE(helper->calls.empty());
}

TEST(TweenTable, HoldsTheHelpersSeventyNineOperations) {
// Each row becomes +1 whatever its fields are, so 0 +1 +1 ... sums to the number of rows. Adding
// or removing an operation means changing the 79 too.
#define COUNT_ROW(...) +1
    constexpr int count = 0 ROVUZO_TWEEN_OPERATIONS(COUNT_ROW) ROVUZO_TWEEN_CUSTOM_KINDS(COUNT_ROW);
#undef COUNT_ROW
    EXPECT_EQ(count, 79);
}

// Checks the ease range near both ends: a value inserted between InSine and InOutBounce could move
// the 31.
TEST(TweenEnums, NumberedAsTheHelperExpects) {
    EXPECT_EQ(static_cast<int>(Ease::Custom), -1);
    EXPECT_EQ(static_cast<int>(Ease::Default), 0);
    EXPECT_EQ(static_cast<int>(Ease::Linear), 1);
    EXPECT_EQ(static_cast<int>(Ease::InSine), 2);
    EXPECT_EQ(static_cast<int>(Ease::InOutBounce), 31);
    EXPECT_EQ(static_cast<int>(CycleMode::Rewind), 3);
}

}  // namespace

TEST_F(TweenFacade, AReplacedHelperStaysAliveForACallStillInsideIt) {
    // A weak pointer does not keep the recorder alive, and the reset drops the fixture's
    // reference, so what remains must be one the facade holds after the replacement. Last() cannot
    // be used after the reset.
    const std::weak_ptr<RecordingHelper> replaced = helper;
    Tween::SetTweenHelper(std::make_shared<RecordingHelper>());
    helper.reset();
    EXPECT_FALSE(replaced.expired());
}
