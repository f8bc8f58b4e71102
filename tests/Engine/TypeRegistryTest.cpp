/*
 * Registers a small hierarchy of interfaces and classes at namespace scope, then checks what the
 * registry reports about it: names, bases, interfaces, pointer casts and object creation. The
 * tests compare types by the address of their Type object, so a lookup by name and TypeOf must
 * lead to the same one. One test registers a type of its own under another module name. The
 * delegate test at the end uses none of these types and checks calls and equality.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Delegate.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Type.h"

namespace TypeTest {

struct IFirst {
    virtual ~IFirst() = default;
    virtual int First() = 0;
};
struct ISecond {
    virtual ~ISecond() = default;
    virtual int Second() = 0;
};
struct Base : Engine::Object {
    // Non-zero, so that reading it through a cast pointer shows whether the pointer was moved to
    // the Base subobject.
    int baseValue = 7;
};
// Two interfaces after a base with data: the ISecond subobject sits at a
// non-zero offset, which a plain reinterpret of the pointer would miss.
struct Derived : Base, IFirst, ISecond {
    int First() override { return 1; }
    int Second() override { return 2; }
};
// Declaring this constructor suppresses the implicit default one, which leaves a type that can be
// registered and described but not created.
struct NoDefault : Engine::Object {
    explicit NoDefault(int) {}
};

ENGINE_REGISTER_INTERFACE(IFirst);
ENGINE_REGISTER_INTERFACE(ISecond);
ENGINE_REGISTER_CLASS(Base, Engine::Object);
// The order of the interfaces here is the order GetInterfaces() is expected to return.
ENGINE_REGISTER_CLASS(Derived, Base, IFirst, ISecond);
ENGINE_REGISTER_CLASS(NoDefault, Engine::Object);

}  // namespace TypeTest

using Engine::TypeOf;
using Engine::TypeRegistry;

TEST(TypeRegistry, NamesAndLookupByFullName) {
    const Engine::Type& t = TypeOf<TypeTest::Derived>();
    EXPECT_EQ(t.FullName(), "TypeTest.Derived");
    EXPECT_EQ(t.Namespace(), "TypeTest");
    EXPECT_EQ(t.Name(), "Derived");
    EXPECT_EQ(TypeRegistry::GetType("TypeTest.Derived"), &t);
    // The part after the comma limits the search to one module. Types registered outside a loading
    // scope belong to ShellRuntime, so the same name under OtherModule finds nothing.
    EXPECT_EQ(TypeRegistry::GetType("TypeTest.Derived, ShellRuntime"), &t);
    EXPECT_EQ(TypeRegistry::GetType("TypeTest.Missing"), nullptr);
    EXPECT_EQ(TypeRegistry::GetType("TypeTest.Derived, OtherModule"), nullptr);
}

TEST(TypeRegistry, FlagsBasesAndInterfaces) {
    const Engine::Type& t = TypeOf<TypeTest::Derived>();
    EXPECT_TRUE(TypeOf<TypeTest::IFirst>().IsInterface());
    EXPECT_TRUE(TypeOf<TypeTest::IFirst>().IsAbstract());
    EXPECT_FALSE(t.IsInterface());
    EXPECT_EQ(t.BaseType(), &TypeOf<TypeTest::Base>());
    auto interfaces = t.GetInterfaces();
    ASSERT_EQ(interfaces.size(), 2u);
    EXPECT_EQ(interfaces[0], &TypeOf<TypeTest::IFirst>());
    EXPECT_EQ(interfaces[1], &TypeOf<TypeTest::ISecond>());
    EXPECT_TRUE(t.Is<Engine::Object>());
    // The relation runs upwards only: Derived implements the interface, but that says nothing
    // about its base.
    EXPECT_FALSE(TypeOf<TypeTest::Base>().Is<TypeTest::IFirst>());
}

TEST(TypeRegistry, UpCastThroughMultipleInheritanceMatchesTheCompiler) {
    const Engine::Type* t = TypeRegistry::GetType("TypeTest.Derived");
    ASSERT_NE(t, nullptr);
    auto second = t->Create<TypeTest::ISecond>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Second(), 2);
    // The language's own cast recovers the whole object and serves as the reference for the
    // registry's pointer arithmetic below.
    auto* derived = dynamic_cast<TypeTest::Derived*>(second.get());
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(static_cast<TypeTest::ISecond*>(derived), second.get());
    // A cast between sibling interfaces, which has to go through the complete object because
    // neither derives from the other.
    EXPECT_EQ(Engine::TypeCast<TypeTest::IFirst>(second.get()), static_cast<TypeTest::IFirst*>(derived));
    EXPECT_EQ(Engine::TypeCast<TypeTest::Base>(second.get())->baseValue, 7);
}

TEST(TypeRegistry, CreationNeedsAParameterlessConstructorAndAMatchingTarget) {
    EXPECT_FALSE(TypeOf<TypeTest::NoDefault>().CanCreate());
    EXPECT_EQ(TypeOf<TypeTest::NoDefault>().Create<Engine::Object>(), nullptr);
    EXPECT_FALSE(TypeOf<TypeTest::IFirst>().CanCreate());
    // Created, but not a TypeTest::IFirst: nothing is handed out (and nothing leaks under ASan).
    EXPECT_EQ(TypeOf<TypeTest::Base>().Create<TypeTest::IFirst>(), nullptr);
}

TEST(TypeRegistry, TypesOfALoadingModuleAreKeptApart) {
    struct Local : Engine::Object {};
    {
        TypeRegistry::LoadingModuleScope scope("SampleModule");
        // Must be constructed while the scope is alive, since that is what assigns the type to
        // SampleModule. Being static, it outlasts the scope and registers once even if the test is
        // repeated in one process.
        static const Engine::Detail::Registrar<Local, Engine::Object> reg{Engine::TypeKind::Class};
    }
    const std::string name = TypeOf<Local>().FullName();
    EXPECT_EQ(TypeRegistry::GetType(name), nullptr);
    EXPECT_EQ(TypeRegistry::GetType(name + ", SampleModule"), &TypeOf<Local>());
    auto modules = TypeRegistry::Modules();
    EXPECT_EQ(modules.front(), "ShellRuntime");
    EXPECT_NE(std::find(modules.begin(), modules.end(), "SampleModule"), modules.end());
}

namespace {
int Twice(int v) { return 2 * v; }
struct Counter {
    int total = 0;
    void Add(int v) { total += v; }
};
}  // namespace

TEST(Delegate, EqualByTargetAndFunction) {
    Counter a, b;
    Engine::Delegate<void(int)> da(&a, &Counter::Add), da2(&a, &Counter::Add), db(&b, &Counter::Add);
    EXPECT_EQ(da, da2);
    EXPECT_NE(da, db);
    da(3);
    EXPECT_EQ(a.total, 3);

    Engine::Delegate<int(int)> f(&Twice), g(&Twice);
    EXPECT_EQ(f, g);
    EXPECT_EQ(f(4), 8);

    // Two lambdas with the same text are still different callables, so only a copy of a delegate
    // equals it.
    auto l1 = Engine::Delegate<int(int)>::FromCallable([](int v) { return v; });
    auto l2 = Engine::Delegate<int(int)>::FromCallable([](int v) { return v; });
    auto copy = l1;
    EXPECT_EQ(l1, copy);
    EXPECT_NE(l1, l2);
    EXPECT_NE(l1, f);
}
