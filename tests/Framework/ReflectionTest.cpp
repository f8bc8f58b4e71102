/*
 * Checks that members can be read, written, called and listed by name, using a small registered
 * class hierarchy. Animal and Dog carry members that differ in access, in being static and in
 * being hidden or overridden, and their starting values differ so that a result shows which member
 * was reached. The helpers are called with an object alone or with a type in front of it, and for
 * methods the two forms start their search at different classes. Successful lookups come first; a
 * table of failing calls then fixes the exception type and, where given, the exact text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Exception.h"
#include "Engine/Core/Object.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Reflection.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/ReflectionMembers.h"

namespace Reflection = RovuzoVurozarur::Utility::Reflection;
using Reflection::Access;

namespace ReflectionTest {

// Everything is public to C++. The access that the lookups respect is the one given at
// registration, so "secret" counts as private although the compiler would let anyone read it.
struct Animal : Engine::Object {
    int legs = 4;
    int secret = 1;
    int guarded = 2;
    int mass = 10;
    std::string name = "animal";
    inline static int population = 0;
    inline static int count = 5;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    virtual std::string Speak() { return "..."; }
    int Hidden() { return 7; }
    // Two overloads under one name, so that a lookup by name alone is ambiguous.
    int Add(int a, int b) { return a + b; }
    int Add(int a) { return a; }
    static int Count() { return count; }
};

// Its own mass starts at 20 and the inherited one at 10, so the value read tells which field was
// found.
struct Dog : Animal {
    int mass = 20;  // hides the base's protected field of the same name
    inline static int kennels = 3;
    std::string Speak() override { return "woof"; }
    int Fetch() { return 3; }
    // Declared again so that &Dog::GetName is a pointer to a member of Dog; for an inherited
    // function it would have the type of a pointer to a member of Animal.
    const std::string& GetName() const { return name; }
};

// Has no members of its own, for the listing that comes back empty.
struct Empty : Engine::Object {};

ENGINE_REGISTER_CLASS(Animal, Engine::Object);
// The order of these registrations is the order in which the listings return the names, so moving
// one changes the expected lists below.
ENGINE_REGISTER_MEMBER(Animal, [] { return Reflection::Field("legs", &Animal::legs); });
ENGINE_REGISTER_MEMBER(Animal, [] { return Reflection::Field("secret", &Animal::secret, Access::Private); });
ENGINE_REGISTER_MEMBER(Animal, [] { return Reflection::Field("guarded", &Animal::guarded, Access::Protected); });
ENGINE_REGISTER_MEMBER(Animal, [] { return Reflection::StaticField("population", &Animal::population); });
ENGINE_REGISTER_MEMBER(Animal, [] { return Reflection::Field("mass", &Animal::mass, Access::Protected); });
ENGINE_REGISTER_MEMBER(Animal, [] { return Reflection::Property("Name", &Animal::GetName, &Animal::SetName); });
// Null in place of a setter leaves the property readable only.
ENGINE_REGISTER_MEMBER(Animal,
                       [] { return Reflection::StaticProperty("Count", &Animal::Count, nullptr, Access::Private); });
ENGINE_REGISTER_MEMBER(Animal, [] { return Reflection::Method("Speak", &Animal::Speak); });
ENGINE_REGISTER_MEMBER(Animal, [] { return Reflection::Method("Hidden", &Animal::Hidden, Access::Private); });
// The cast picks one overload; the bare name would not tell the compiler which function is meant.
ENGINE_REGISTER_MEMBER(Animal,
                       [] { return Reflection::Method("Add", static_cast<int (Animal::*)(int, int)>(&Animal::Add)); });
ENGINE_REGISTER_MEMBER(Animal,
                       [] { return Reflection::Method("Add", static_cast<int (Animal::*)(int)>(&Animal::Add)); });

ENGINE_REGISTER_CLASS(Dog, Animal);
ENGINE_REGISTER_MEMBER(Dog, [] { return Reflection::Field("mass", &Dog::mass); });
ENGINE_REGISTER_MEMBER(Dog, [] { return Reflection::StaticField("kennels", &Dog::kennels); });
// Registered without a setter, so writing Name through Dog fails while writing it through Animal
// works.
ENGINE_REGISTER_MEMBER(Dog, [] { return Reflection::Property("Name", &Dog::GetName); });  // same signature: once
ENGINE_REGISTER_MEMBER(Dog, [] { return Reflection::Method("Speak", &Dog::Speak); });
ENGINE_REGISTER_MEMBER(Dog, [] { return Reflection::Method("Fetch", &Dog::Fetch); });

ENGINE_REGISTER_CLASS(Empty, Engine::Object);

}  // namespace ReflectionTest

using ReflectionTest::Animal;
using ReflectionTest::Dog;

namespace {

const Engine::Type* const kDog = &Engine::TypeOf<Dog>();
const Engine::Type* const kAnimal = &Engine::TypeOf<Animal>();

// any_cast needs the exact type held, so each use also checks how the value was stored: a property
// whose getter returns a const reference must come back as a plain std::string.
template <class T>
T As(const std::any& value) {
    return std::any_cast<T>(value);
}

// With an object alone, the search for a method starts at the base of its type, here Animal.
// Hidden is found there although private, and Speak is found as Animal's but, being virtual, runs
// Dog's override.
TEST(Reflection, InvokeMethodOnAnObjectSearchesTheBaseOfItsType) {
    Dog dog;
    EXPECT_EQ(As<int>(Reflection::InvokeMethod(&dog, "Hidden")), 7);              // private to the direct base
    EXPECT_EQ(As<std::string>(Reflection::InvokeMethod(&dog, "Speak")), "woof");  // the override runs
}

TEST(Reflection, LookupsThroughBaseClasses) {
    Dog dog;
    EXPECT_EQ(As<int>(Reflection::GetFieldValue(&dog, "guarded")), 2);  // protected in the base
    EXPECT_EQ(As<int>(Reflection::GetFieldValue(&dog, "mass")), 20);    // the most derived of two
    EXPECT_EQ(As<std::string>(Reflection::GetPropertyValue(&dog, "Name")), "animal");
    // The type given is Animal because its Name has a setter; Dog's own Name has none.
    Reflection::SetPropertyValue(kAnimal, &dog, "Name", std::string("rex"));
    EXPECT_EQ(dog.name, "rex");
    Reflection::SetFieldValue(&dog, "legs", 3);
    EXPECT_EQ(dog.legs, 3);
    EXPECT_EQ(As<std::string>(Reflection::InvokeMethod(kDog, &dog, "Speak")), "woof");
    // With the type given, the search includes Dog itself. The form with the object alone does not
    // find Fetch, as the first row of the failure table shows.
    EXPECT_EQ(As<int>(Reflection::InvokeMethod(kDog, &dog, "Fetch")), 3);
    const Engine::Member& name = Reflection::GetProperty(kDog, "Name");
    // The recorded type is the plain string, without the const reference of the getter.
    EXPECT_EQ(name.ValueType, &Engine::TypeOf<std::string>());
}

TEST(Reflection, StaticMembersWithoutAnObject) {
    // A static field needs no object, so null is accepted. The new value stays for the rest of the
    // run; no other test here reads it.
    Reflection::SetFieldValue(kAnimal, nullptr, "population", 9);
    EXPECT_EQ(Animal::population, 9);
    // Works because Count belongs to Animal itself; asking through Dog fails, as a row of the
    // failure table shows.
    EXPECT_EQ(As<int>(Reflection::GetNonInstancePropertyValue(kAnimal, "Count")), 5);  // non-public, own
}

TEST(Reflection, ListingsInOrderOwnMembersFirst) {
    using Names = std::vector<std::string>;
    // A type's own members are all listed, whatever their access and whether static or not.
    EXPECT_EQ(Reflection::GetTypeAllFields<Animal>(), (Names{"legs", "secret", "guarded", "population", "mass"}));
    // Dog's two fields come first, then what it inherits: secret is left out as private and
    // population as static. Both fields named mass stay in the list.
    EXPECT_EQ(Reflection::GetTypeAllFields<Dog>(), (Names{"mass", "kennels", "legs", "guarded", "mass"}));
    EXPECT_EQ(Reflection::GetTypeAllFields<ReflectionTest::Empty>(), Names{});
    // Unlike the two mass fields, the two Name properties have the same signature and are listed
    // once.
    EXPECT_EQ(Reflection::GetTypeAllProperties<Dog>(), Names{"Name"});
    EXPECT_EQ(Reflection::GetTypePropertyNameAndTypeMapping(kDog),
              (std::unordered_map<std::string, const Engine::Type*>{{"Name", &Engine::TypeOf<std::string>()}}));
    // A mapping needs distinct names. Animal's fields have them; Dog's two mass fields make the
    // same call throw.
    EXPECT_EQ(Reflection::GetTypeFieldsNameAndTypeMapping(kAnimal).at("population"), &Engine::TypeOf<int>());
}

// Accepts classes derived from E as well. Each instance is a plain function, so it fits the
// function pointer in FailureCase.
template <class E>
bool Is(const std::exception& e) {
    return dynamic_cast<const E*>(&e) != nullptr;
}

struct FailureCase {
    const char* name;
    std::function<void()> call;
    bool (*kind)(const std::exception&);
    std::string message;  // empty: any text
};

Dog dog;
// Typed, so that the calls taking an object alone still know its class is Dog.
Dog* const noDog = nullptr;
// Of the root type, which has no base for a method search to start from.
Engine::Object root;

// Rows with several bad arguments at once fix which is reported first. SetPropertyValue with a
// null type, a null object and an empty name complains of the type; with the type given, of the
// object. SetFieldValue with a null object and an empty name complains of the name. The texts also
// differ between reading and writing a property ("property:" against "prop:"), so they have to be
// matched to the letter.
const FailureCase kFailures[] = {
    {"method of the object's own class", [] { Reflection::InvokeMethod(&dog, "Fetch"); },
     Is<Engine::NullReferenceException>, "Type : ReflectionTest.Dog can not find method : Fetch !"},
    {"object of the root type", [] { Reflection::InvokeMethod(&root, "ToString"); }, Is<Engine::ArgumentNullException>,
     "BaseType is invalid !"},
    {"null type first", [] { Reflection::SetPropertyValue(nullptr, noDog, "", 1); }, Is<Engine::ArgumentNullException>,
     "Type is invalid !"},
    {"then null object", [] { Reflection::SetPropertyValue(kDog, noDog, "", 1); }, Is<Engine::NullReferenceException>,
     "Obj is invalid !"},
    {"object before name", [] { Reflection::InvokeMethod(noDog, ""); }, Is<Engine::NullReferenceException>,
     "Obj is invalid !"},
    {"object required for a static member", [] { Reflection::InvokeMethod(kAnimal, noDog, "Hidden"); },
     Is<Engine::NullReferenceException>, "Obj is invalid !"},
    {"empty method name", [] { Reflection::InvokeMethod(&dog, ""); }, Is<Engine::ArgumentNullException>,
     "MethodName is invalid !"},
    {"empty field name", [] { Reflection::GetFieldValue(&dog, ""); }, Is<Engine::ArgumentNullException>,
     "FieldName is invalid !"},
    {"empty field name to write", [] { Reflection::SetFieldValue(kDog, noDog, "", 1); },
     Is<Engine::ArgumentNullException>, "FieldName is invalid !"},
    {"empty property name", [] { Reflection::GetPropertyValue(&dog, ""); }, Is<Engine::ArgumentNullException>,
     "PropertyName is invalid !"},
    {"name case matters", [] { Reflection::GetPropertyValue(&dog, "name"); }, Is<Engine::NullReferenceException>,
     "Type : ReflectionTest.Dog can not find property: name !"},
    {"property to write not found", [] { Reflection::SetPropertyValue(&dog, "Age", 1); },
     Is<Engine::NullReferenceException>, "Type : ReflectionTest.Dog can not find prop: Age !"},
    {"private field of the base", [] { Reflection::GetFieldValue(&dog, "secret"); }, Is<Engine::NullReferenceException>,
     "Type : ReflectionTest.Dog can not find field: secret !"},
    {"static field of the base", [] { Reflection::GetFieldValue(&dog, "population"); },
     Is<Engine::NullReferenceException>, "Type : ReflectionTest.Dog can not find field: population !"},
    {"static property of the base", [] { Reflection::GetNonInstancePropertyValue(kDog, "Count"); },
     Is<Engine::NullReferenceException>, "Type : ReflectionTest.Dog can not find property: Count !"},
    {"instance property as static", [] { Reflection::GetNonInstancePropertyValue(kAnimal, "Name"); },
     Is<Engine::NullReferenceException>, "Type : ReflectionTest.Animal can not find property: Name !"},
    {"property descriptor of a null type", [] { Reflection::GetProperty(nullptr, "Name"); },
     Is<Engine::NullReferenceException>, ""},
    {"overloads by one name", [] { Reflection::InvokeMethod(kAnimal, &dog, "Add", {std::any(1)}); },
     Is<Engine::InvalidOperationException>, ""},
    {"field hiding a base field", [] { Reflection::GetTypeFieldsNameAndTypeMapping(kDog); },
     Is<Engine::ArgumentException>, ""},
    {"wrong argument count passes through", [] { Reflection::InvokeMethod(&dog, "Hidden", {std::any(1)}); },
     Is<Engine::ArgumentException>, "Parameter count mismatch."},
    {"read-only property", [] { Reflection::SetPropertyValue(&dog, "Name", std::string("x")); },
     Is<Engine::ArgumentException>, "Property set method not found."},
};

TEST(Reflection, FailuresAndTheirTexts) {
    for (const FailureCase& c : kFailures) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const std::exception& e) {
            // typeid on the reference gives the class actually thrown, so a mismatch shows what
            // came instead.
            EXPECT_TRUE(c.kind(e)) << c.name << ": " << typeid(e).name();
            if (!c.message.empty()) {
                EXPECT_EQ(std::string(e.what()), c.message) << c.name;
            }
        }
    }
}

}  // namespace
