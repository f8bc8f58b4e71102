/*
 * Exercises the JSON facade through whichever helper is installed: the default one, none at all,
 * or one that throws on demand. Conversions go from the facade to the helper, and the tests check
 * both the results and how errors come back, either unchanged or wrapped with their cause. The
 * installed helper is state shared by all tests here, so the fixture puts a default one back after
 * each. The sample types are registered at namespace scope, which lets tests look them up by name
 * or convert to them by run-time type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/DefaultJsonHelper.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/Json.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/JsonTypeReaders.h"

namespace JsonTest {

struct Point {
    int x = 0;
    std::string label;
    std::vector<float> weights;
};
// Generates to_json and from_json for the three listed fields. The generated reader requires each
// of them, which is what makes {"x":1} fail in the missing field case below.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Point, x, label, weights)

struct Unreadable {};

// A helper whose every conversion raises what the test gives it.
class RaisingHelper final : public RovuzoVurozarur::Utility::Json::IJsonHelper {
public:
    explicit RaisingHelper(std::function<void()> raise) : _raise(std::move(raise)) {}
    // The comma operator runs the raise function first; the value after it only satisfies the
    // return type when nothing is thrown.
    std::string ToJson(const nlohmann::json&) override { return _raise(), ""; }
    nlohmann::json ToObject(std::string_view) override { return _raise(), nullptr; }
    std::shared_ptr<void> ToObject(const Engine::Type&, std::string_view) override { return _raise(), nullptr; }

private:
    std::function<void()> _raise;
};

// A distinct subclass, so a test can tell whether the original exception arrives or a new
// FrameworkException made from it.
struct GameException : RovuzoVurozarur::FrameworkException {
    using FrameworkException::FrameworkException;
};

}  // namespace JsonTest

// Registration makes the type available under its dotted name, "JsonTest.Point", and the reader
// lets the facade build it from a run-time type.
ENGINE_REGISTER_CLASS(JsonTest::Point);
FRAMEWORK_REGISTER_JSON_READER(JsonTest::Point);
// Registered as a class but given no JSON reader, so converting to it by run-time type must fail.
ENGINE_REGISTER_CLASS(JsonTest::Unreadable);

using namespace RovuzoVurozarur;
namespace Json = RovuzoVurozarur::Utility::Json;
using JsonTest::Point;

namespace {

class JsonFacade : public ::testing::Test {
protected:
    // Tests replace the facade's helper, even with null, so the default has to be restored for
    // those that follow.
    void TearDown() override { Json::SetJsonHelper(std::make_shared<DefaultJsonHelper>()); }

    // Each of the facade's three conversions, by name.
    static std::vector<std::pair<const char*, std::function<void()>>> Conversions() {
        // The tests using these have no helper or a throwing one, so "{}" never needs to hold
        // Point's fields.
        return {
            {"ToJson", [] { Json::ToJson(Point{}); }},
            {"ToObject<T>", [] { Json::ToObject<Point>("{}"); }},
            {"ToObject(type)", [] { Json::ToObject(&Engine::TypeOf<Point>(), "{}"); }},
        };
    }
    static bool ToJsonConversion(const char* name) { return std::string(name) == "ToJson"; }
};

// Catches framework exceptions only. Any other type escapes and fails the test, so a matching text
// also proves that the error was of the framework's kind.
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FrameworkException& e) {
        return e.Message();
    }
    return "nothing thrown";
}

// Runs first in this program's facade tests: nothing has installed a helper yet.
TEST_F(JsonFacade, ConvertsFromTheFirstUseWithCompactText) {
    Point point{3, "two\nlines", {0.5f, 2}};
    std::string text = Json::ToJson(point);
    // Keys come out alphabetically, not in declaration order, because nlohmann::json keeps objects
    // in a sorted map. The weight 2 is a float and so prints as 2.0.
    EXPECT_EQ(text, R"({"label":"two\nlines","weights":[0.5,2.0],"x":3})");

    Point back = Json::ToObject<Point>(text);
    EXPECT_EQ(back.x, 3);
    EXPECT_EQ(back.label, "two\nlines");
    EXPECT_EQ(back.weights, (std::vector<float>{0.5f, 2}));
}

TEST_F(JsonFacade, ReadsAnObjectOfARunTimeType) {
    const Engine::Type* type = Engine::TypeRegistry::GetType("JsonTest.Point");
    ASSERT_NE(type, nullptr);
    std::shared_ptr<void> object = Json::ToObject(type, R"({"x":7,"label":"p","weights":[]})");
    // The result carries no static type, so the cast must name exactly the type that was asked
    // for.
    auto* point = static_cast<Point*>(object.get());
    EXPECT_EQ(point->x, 7);
    EXPECT_EQ(point->label, "p");
}

TEST_F(JsonFacade, TheDefaultHelperIsCreatedByItsName) {
    const Engine::Type* type = Engine::TypeRegistry::GetType("RovuzoVurozarur.DefaultJsonHelper");
    ASSERT_NE(type, nullptr);
    std::unique_ptr<Json::IJsonHelper> helper = type->Create<Json::IJsonHelper>();
    ASSERT_NE(helper, nullptr);
    // Create hands over a unique_ptr, which is moved into the facade; the conversion below then
    // runs through this instance.
    Json::SetJsonHelper(std::move(helper));
    EXPECT_EQ(Json::ToJson(42), "42");
}

TEST_F(JsonFacade, WithoutAHelperEveryConversionFails) {
    Json::SetJsonHelper(nullptr);
    for (const auto& [name, convert] : Conversions()) EXPECT_EQ(MessageOf(convert), "JSON helper is invalid.") << name;
    // Both the helper and the type are missing here, and the helper's message wins, so the helper
    // is checked first.
    EXPECT_EQ(MessageOf([] { Json::ToObject(nullptr, "{}"); }), "JSON helper is invalid.");
}

TEST_F(JsonFacade, ANullTypeIsRejectedOutsideTheWrapping) {
    // The default helper is installed here, so the null type is what gets reported, in plain text
    // without the "Can not convert" prefix.
    EXPECT_EQ(MessageOf([] { Json::ToObject(nullptr, "{}"); }), "Object type is invalid.");
}

TEST_F(JsonFacade, AFrameworkExceptionOfTheHelperReachesTheCallerUnchanged) {
    Json::SetJsonHelper(std::make_shared<JsonTest::RaisingHelper>([] { throw JsonTest::GameException("own text"); }));
    for (const auto& [name, convert] : Conversions()) {
        try {
            convert();
            ADD_FAILURE() << name << ": nothing thrown";
        } catch (const JsonTest::GameException& e) {
            EXPECT_EQ(e.Message(), "own text") << name;
            EXPECT_EQ(e.InnerException(), nullptr) << name;
        }
    }
}

TEST_F(JsonFacade, OtherErrorsOfTheHelperAreWrappedWithTheirText) {
    Json::SetJsonHelper(std::make_shared<JsonTest::RaisingHelper>([] { throw std::invalid_argument("boom"); }));
    for (const auto& [name, convert] : Conversions()) {
        try {
            convert();
            ADD_FAILURE() << name << ": nothing thrown";
        } catch (const FrameworkException& e) {
            // The quoted part is the exception's type name with a point in place of "::", followed
            // by its what() text.
            EXPECT_EQ(e.Message(), ToJsonConversion(name)
                                       ? "Can not convert to JSON with exception 'std.invalid_argument: boom'."
                                       : "Can not convert to object with exception 'std.invalid_argument: boom'.")
                << name;
            ASSERT_NE(e.InnerException(), nullptr) << name;
            // The inner exception must still be the original object's type, so a caller can
            // rethrow it and handle it specifically.
            EXPECT_THROW(std::rethrow_exception(e.InnerException()), std::invalid_argument) << name;
        }
    }
}

TEST_F(JsonFacade, WhatTheDefaultHelperCannotDoComesWrapped) {
    struct Case {
        const char* name;
        std::function<void()> convert;
        const char* prefix;
    };
    const char* toObject = "Can not convert to object with exception '";
    // Only the start and end of each message are compared, since the middle is the text of the
    // underlying cause and differs from case to case.
    const Case cases[] = {
        {"unreadable text", [] { Json::ToObject<Point>("{\"x\":"); }, toObject},
        {"empty text", [] { Json::ToObject<Point>(""); }, toObject},
        {"wrong field type", [] { Json::ToObject<Point>(R"({"x":"three","label":"","weights":[]})"); }, toObject},
        {"missing field", [] { Json::ToObject<Point>(R"({"x":1})"); }, toObject},
        {"type without a reader", [] { Json::ToObject(&Engine::TypeOf<JsonTest::Unreadable>(), "{}"); }, toObject},
        {"unreadable text for a type", [] { Json::ToObject(&Engine::TypeOf<Point>(), "[1,"); }, toObject},
        {"text that is not UTF-8", [] { Json::ToJson(std::string("\xFF")); },
         "Can not convert to JSON with exception '"},
    };
    for (const Case& c : cases) {
        try {
            c.convert();
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const FrameworkException& e) {
            // rfind with position 0 can match only at the very start, so this is a prefix test.
            EXPECT_EQ(e.Message().rfind(c.prefix, 0), 0u) << c.name << ": " << e.Message();
            EXPECT_TRUE(e.Message().ends_with("'.")) << c.name;
            EXPECT_NE(e.InnerException(), nullptr) << c.name;
        }
    }
}

// Nested(2) gives "[[]]": the depth counts opening brackets, and the text is complete JSON.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(JsonFacade, TextNestedDeeperThanTheLimitFailsWhileItIsParsed) {
    const std::string tooDeep =
        "Can not convert to object with exception 'Engine.FormatException: JSON text nests deeper "
        "than 256 levels.'.";
    // 257 is the first depth past the limit of 256. The far deeper texts must give the same
    // message, both through the template and through the run-time type.
    EXPECT_EQ(MessageOf([] { Json::ToObject<nlohmann::json>(Nested(257)); }), tooDeep);
    EXPECT_EQ(MessageOf([] { Json::ToObject<nlohmann::json>(Nested(100000)); }), tooDeep);
    EXPECT_EQ(MessageOf([] { Json::ToObject(&Engine::TypeOf<Point>(), Nested(100000)); }), tooDeep);
    EXPECT_EQ(Json::ToObject<nlohmann::json>(Nested(256)).dump(), Nested(256));  // as deep as text may go
}

TEST_F(JsonFacade, AWrappedErrorQuotesItsCauseCutShort) {
    // A parse error quotes the token it stopped in: here an unterminated text of the whole input.
    std::string message = MessageOf([] { Json::ToObject<Point>("\"" + std::string(100000, 'a')); });
    EXPECT_TRUE(message.starts_with("Can not convert to object with exception '")) << message;
    EXPECT_NE(message.find("parse_error"), std::string::npos) << message;
    // The cause is cut at its end, so its start, with the parse_error name, survives while the run
    // of letters is shortened.
    EXPECT_TRUE(message.ends_with("aaa...'.")) << message;
    // The literal already contains the quotes and the three points, so exactly 256 characters of
    // the cause are kept out of more than 100000.
    EXPECT_EQ(message.size(), std::string("Can not convert to object with exception '...'.").size() + 256);
}

}  // namespace
