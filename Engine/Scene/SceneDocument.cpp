/*
 * Builds trees of detached game objects, from JSON or from a live object. Text goes through Parse
 * into a JSON document, which a Reader then walks object by object: it creates the object, sets
 * its active flag and transform, attaches its components and last adopts its children. A
 * DetachedObject owns each new object until a parent adopts it, so an exception at any depth
 * unwinds and deletes what was built so far. CloneObject follows the same order, but carries each
 * component's fields over through a temporary JSON object.
 */
#include "Engine/Scene/SceneDocument.h"

#include <string_view>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/File.h"
#include "Engine/Core/JsonInput.h"
#include "Engine/Core/Type.h"
#include "Engine/Scene/ComponentKind.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/JsonExcerpt.h"
#include "Engine/Scene/SceneRuntime.h"

namespace Engine::Detail {

void DetachedDeleter::operator()(GameObject* object) const { SceneRuntime::DeleteDetached(object); }

namespace {

// Far deeper than any real scene, which also keeps creating, waking and
// destroying the tree within a small stack.
constexpr int MaxObjectDepth = 100;

// Keeps only a reference to the origin text, so a Reader must not outlive the string it was given.
struct Reader {
    const std::string& origin;

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw FormatException(origin + ": " + where + " " + what);
    }

    // Null means that the key is absent and the caller's default applies. A key that is present
    // with another type throws, and so does an explicit JSON null.
    const nlohmann::json* Member(const nlohmann::json& object, const char* key, nlohmann::json::value_t type,
                                 const std::string& where) const {
        auto it = object.find(key);
        if (it == object.end()) return nullptr;
        bool fits = type == nlohmann::json::value_t::number_float ? it->is_number() : it->type() == type;
        if (!fits) Fail(where, std::string("has a '") + key + "' of the wrong type: " + JsonExcerpt(*it) + ".");
        return &*it;
    }

    // Leaves `out` as it is when the key is absent, so the caller's initial values serve as
    // defaults. The count must match exactly: a position of [1, 2] fails, while [0, 1, 0] passes,
    // since whole numbers are accepted too.
    template <size_t N>
    void Floats(const nlohmann::json& object, const char* key, float (&out)[N], const std::string& where) const {
        const nlohmann::json* values = Member(object, key, nlohmann::json::value_t::array, where);
        if (!values) return;
        if (values->size() != N) Fail(where, std::string("needs ") + std::to_string(N) + " numbers in '" + key + "'.");
        for (size_t i = 0; i < N; ++i) {
            if (!(*values)[i].is_number()) Fail(where, std::string("needs numbers in '") + key + "'.");
            out[i] = (*values)[i].get<float>();
        }
    }

    const Type* ComponentType(const std::string& name) const {
        const Type* type = TypeRegistry::GetType(name);
        // Only a name without a module part is searched for everywhere; "Full.Name, Module" has to
        // match in the first lookup.
        if (!type && name.find(',') == std::string::npos) type = TypeRegistry::FindAnywhere(name);
        return type;
    }

    void ReadComponent(GameObject& object, const nlohmann::json& entry, const std::string& where) const {
        if (!entry.is_object()) Fail(where, "has a component entry that is not an object.");
        const nlohmann::json* typeName = Member(entry, "type", nlohmann::json::value_t::string, where);
        std::string name = typeName ? typeName->get<std::string>() : std::string();
        const Type* type = name.empty() ? nullptr : ComponentType(name);
        // An absent "type" key ends up here as well, with an empty name: the component is dropped,
        // but the object and its other components are still read.
        if (!type || !type->IsAssignableTo(TypeOf<Component>())) {
            Console::Warning(origin + ": the component '" + name + "' on " + where + " is missing; it is skipped.");
            return;
        }
        ComponentKind kind = FindComponentKind(type->Info());
        std::unique_ptr<Component> component;
        // The kind's own creator goes first; without one the type creates the component, and a
        // null result is handled below.
        if (kind.Create)
            component.reset(kind.Create());
        else
            component = type->Create<Component>();
        if (!component) {
            Console::Warning(origin + ": the component '" + name + "' on " + where +
                             " can not be created; it is skipped.");
            return;
        }
        if (const nlohmann::json* fields = Member(entry, "fields", nlohmann::json::value_t::object, where)) {
            FieldSerializer reader = FieldSerializer::Reader(*fields, type->FullName() + " on " + where);
            try {
                component->SerializeFields(reader);
            } catch (const FormatException& e) {
                // The serializer was given just the type and the object's path, so the origin is
                // put in front here.
                throw FormatException(origin + ": " + e.what());
            }
        }
        const nlohmann::json* enabled = Member(entry, "enabled", nlohmann::json::value_t::boolean, where);
        // Attached only after its fields are read; if reading them throws, the component is still
        // owned here and is freed.
        SceneRuntime::AttachDetached(object, std::move(component), kind, enabled ? enabled->get<bool>() : true);
    }

    DetachedObject ReadObject(const nlohmann::json& entry, const std::string& parentPath, int depth = 1) const {
        if (!entry.is_object())
            Fail(parentPath.empty() ? "the scene" : "'" + parentPath + "'",
                 "has an object entry that is not an object.");
        // A root has depth 1, so 100 levels pass and the 101st fails. In a scene file each object
        // level adds two JSON levels, which puts object 101 at JSON level 203: below the parser's
        // limit of 256, so this check is the one that reports it.
        if (depth > MaxObjectDepth)
            Fail("'" + parentPath + "'",
                 "has objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels.");
        std::string name = "GameObject";
        // Stands in until the name is known: a bad name below UIRoot is reported at 'UIRoot/?',
        // later errors at a path such as 'UIRoot/Button'.
        std::string where = "'" + (parentPath.empty() ? "" : parentPath + "/") + "?'";
        if (const nlohmann::json* n = Member(entry, "name", nlohmann::json::value_t::string, where))
            name = n->get<std::string>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        where = "'" + path + "'";

        DetachedObject object(SceneRuntime::NewDetached(name));
        if (const nlohmann::json* active = Member(entry, "active", nlohmann::json::value_t::boolean, where))
            SceneRuntime::SetActiveSelfDetached(*object, active->get<bool>());
        // What an object gets when the keys are absent: zero position, no rotation, scale one.
        float position[3] = {0, 0, 0}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
        Floats(entry, "position", position, where);
        Floats(entry, "rotation", rotation, where);
        Floats(entry, "scale", scale, where);
        Transform& t = object->transform();
        t.SetLocalPosition({position[0], position[1], position[2]});
        t.SetLocalRotation({rotation[0], rotation[1], rotation[2], rotation[3]});
        t.SetLocalScale({scale[0], scale[1], scale[2]});

        if (const nlohmann::json* components = Member(entry, "components", nlohmann::json::value_t::array, where))
            for (const nlohmann::json& c : *components) ReadComponent(*object, c, where);
        // release() hands the finished child to its parent, which from then on is what deletes it.
        // If a later child throws, this object is deleted together with the children adopted so
        // far.
        if (const nlohmann::json* children = Member(entry, "children", nlohmann::json::value_t::array, where))
            for (const nlohmann::json& c : *children)
                SceneRuntime::AdoptDetached(*object, ReadObject(c, path, depth + 1).release());
        return object;
    }
};

// `origin` starts every error message. Reading a value recurses once per
// level of nesting, here and in every conversion of the value afterwards, so
// a file may nest only so deep.
nlohmann::json Parse(std::string_view text, const std::string& origin) {
    // Both failures become a FormatException that starts with the origin. One that arrives from
    // the parser is taken as the depth limit being passed, and its text is replaced.
    try {
        return ParseJsonWithinDepth(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw FormatException(origin + " is not valid JSON: " + e.what());
    } catch (const FormatException&) {
        throw FormatException(origin + " is not valid JSON: it nests deeper than " + std::to_string(MaxJsonDepth) +
                              " levels.");
    }
}

}  // namespace

// A document without "objects" gives an empty scene. The result is all or nothing: if one entry
// throws, the roots already read are deleted with the vector.
std::vector<DetachedObject> SceneDocument::ReadScene(const nlohmann::json& document, const std::string& origin) {
    Reader reader{origin};
    if (!document.is_object()) reader.Fail("the scene", "is not a JSON object.");
    std::vector<DetachedObject> roots;
    if (const nlohmann::json* objects = reader.Member(document, "objects", nlohmann::json::value_t::array, "the scene"))
        for (const nlohmann::json& entry : *objects) roots.push_back(reader.ReadObject(entry, ""));
    return roots;
}

// The empty parent path makes the object a root, so paths and depth are counted from it.
DetachedObject SceneDocument::ReadObject(const nlohmann::json& object, const std::string& origin) {
    return Reader{origin}.ReadObject(object, "");
}

DetachedObject SceneDocument::CloneObject(const GameObject& original) {
    DetachedObject copy(SceneRuntime::NewDetached(original.Name()));
    SceneRuntime::SetActiveSelfDetached(*copy, original.ActiveSelf());
    const Transform& from = original.transform();
    Transform& to = copy->transform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    // Starts at 1 because the transform is not created anew: its values have been copied above.
    for (int i = 1; i < original.ComponentCount(); ++i) {
        Component& c = original.ComponentAt(i);
        // Components about to be destroyed are left out of the copy, as are such children below.
        if (c.IsDestroyRequested()) continue;
        // typeid on the reference gives the component's actual class, so a derived component is
        // not copied as its base.
        ComponentKind kind = FindComponentKind(typeid(c));
        std::unique_ptr<Component> clone;
        if (kind.Create)
            clone.reset(kind.Create());
        else
            clone = TypeOfObject(c).Create<Component>();
        if (!clone) {
            Console::Warning("Can not copy the component " + TypeOfObject(c).FullName() + " of '" + original.Name() +
                             "': it has no parameterless constructor; it is skipped.");
            continue;
        }
        // Only what SerializeFields writes reaches the clone; other members keep the values its
        // constructor gave them.
        nlohmann::json fields = nlohmann::json::object();
        FieldSerializer writer = FieldSerializer::Writer(fields);
        c.SerializeFields(writer);
        FieldSerializer reader =
            FieldSerializer::Reader(fields, TypeOfObject(c).FullName() + " on '" + original.Name() + "'");
        clone->SerializeFields(reader);
        // The enabled flag is not among the serialized fields, so it is passed on separately.
        SceneRuntime::AttachDetached(*copy, std::move(clone), kind, SceneRuntime::EnabledOf(c));
    }
    for (Transform* child : from.Children())
        if (!child->gameObject().IsDestroyRequested())
            SceneRuntime::AdoptDetached(*copy, CloneObject(child->gameObject()).release());
    return copy;
}

// The quoted path becomes the origin, so an error reads like: 'Levels/One.json' is not valid JSON,
// followed by the reason.
nlohmann::json SceneDocument::ParseFile(const std::string& path) {
    const std::optional<std::string> text = File::ReadFile(path);
    if (!text) throw Exception("Can not read the file '" + path + "'.");
    return Parse(*text, "'" + path + "'");
}

nlohmann::json SceneDocument::ParseText(std::string_view text, const std::string& origin) {
    return Parse(text, origin);
}

}  // namespace Engine::Detail
