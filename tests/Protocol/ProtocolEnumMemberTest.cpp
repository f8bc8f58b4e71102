// Member names of every schema enumeration, as headers, error texts and
// stored texts spell them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/SchemaFiles.h"

namespace {

namespace API = DadodeZOZ::API;
namespace EnumMember = DadodeZOZ::API::EnumMember;
namespace pb = google::protobuf;

struct Member {
    const char* enumeration;
    const char* value;
    int number;
    const char* member;
};

const Member kMembers[] = {
#include "tests/Protocol/ProtocolEnumMembers.inc"
};

TEST(ProtocolEnumMember, EveryValueOfEverySchemaEnumHasItsMemberName) {
    std::set<std::tuple<std::string, int>> listed;
    for (const Member& row : kMembers) {
        SCOPED_TRACE(std::string(row.enumeration) + "." + row.value);
        const pb::EnumDescriptor* type = pb::DescriptorPool::generated_pool()->FindEnumTypeByName(row.enumeration);
        ASSERT_NE(type, nullptr);
        const pb::EnumValueDescriptor* value = type->FindValueByNumber(row.number);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->name(), row.value);
        EXPECT_EQ(EnumMember::Name(*type, row.number), row.member);
        listed.insert({row.enumeration, row.number});
    }
    // The table covers the schema: no enumeration value goes unchecked.
    int values = 0, enums = 0;
    for (const pb::FileDescriptor* file : API::SchemaFiles()) {
        for (int e = 0; e < file->enum_type_count(); ++e, ++enums) {
            const pb::EnumDescriptor* type = file->enum_type(e);
            for (int v = 0; v < type->value_count(); ++v, ++values) {
                EXPECT_TRUE(listed.count({type->full_name(), type->value(v)->number()})) << type->value(v)->full_name();
            }
        }
    }
    EXPECT_EQ(enums, 13);
    EXPECT_EQ(values, 112);
    EXPECT_EQ(listed.size(), 112u);
}

TEST(ProtocolEnumMember, TypedValuesAndUnassignedNumbers) {
    EXPECT_EQ(EnumMember::Name(API::Platform::PLATFORM_GOOGLE), "Google");
    EXPECT_EQ(EnumMember::Name(API::Error::AUTH_INVALID_TOKEN), "AuthInvalidToken");
    EXPECT_EQ(EnumMember::Name(static_cast<API::Error>(107)), "107");
    EXPECT_EQ(EnumMember::Name(static_cast<API::Platform>(-5)), "-5");
    EXPECT_EQ(EnumMember::Name(static_cast<API::PurchaseType>(1)), "1");
}

TEST(ProtocolEnumMember, RuleCornersBeyondTheSchema) {
    struct Case {
        const char* enumName;
        const char* valueName;
        const char* member;
    };
    const Case cases[] = {
        {"Color", "COLOR", "Color"},          // nothing would remain: the prefix stays
        {"Color", "COLOR__RED", "Red"},       // every underscore after the prefix goes
        {"Color", "COLORRED", "Red"},         // the prefix is matched without underscores
        {"Level", "LEVEL_2D_MAP", "_2DMap"},  // a leading digit gets "_"; a letter after a digit is upper case
        {"Shape", "ShApE_x9y_z", "X9YZ"},     // case does not matter for the prefix
        {"Mode", "MODES_ON", "SOn"},          // the prefix is a plain character match
        {"Kind", "KIN", "Kin"},               // a shorter name is no prefix
    };
    for (const Case& c : cases) EXPECT_EQ(EnumMember::FromValueName(c.enumName, c.valueName), c.member) << c.valueName;
}

}  // namespace
