/*
 * Turns scene and prefab JSON into live objects in two passes. BuildScene and BuildPrefab parse a
 * file, then BuildObject walks each entry recursively, creating the object and passing its
 * transform and components to the readers. Fields that refer to other objects only queue a fixup
 * on the shared LoadContext, and RunFixups resolves them once the tree exists. Problems are
 * collected in that context instead of stopping the walk; if there were any, the built roots are
 * destroyed again and the caller gets false or nullptr.
 */
#include "platform/object/ContentLoader.h"

#include <fstream>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/object/FieldTraits.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Resources.h"
#include "platform/object/World.h"

namespace truck {
namespace {

// Takes back a failed load. Only the roots are passed to the world, standing for the whole trees
// below them.
void DestroyBuilt(World& world, const std::vector<GameObject*>& roots) {
  for (GameObject* r : roots) world.Destroy(*r);
  world.FlushDestroyed();
}

void LogErrors(const LoadContext& ctx) {
  for (const std::string& e : ctx.errors()) log::Error("{}", e);
}

}  // namespace

bool ContentLoader::ParseFile(const std::filesystem::path& file, Json& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot open the file";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    // The last two arguments make the parser throw on bad input, which the catch turns into an
    // error text, and skip C-style comments in the file.
    out = Json::parse(buffer.str(), nullptr, true, true);
  } catch (const Json::parse_error& e) {
    error = file.string() + ": not valid JSON: " + e.what();
    return false;
  }
  return true;
}

bool ContentLoader::BuildScene(Scene& scene, const std::filesystem::path& file) {
  Json j;
  std::string error;
  if (!ParseFile(file, j, error)) {
    log::Error("{}", error);
    return false;
  }
  if (!j.is_object() || !j.contains("objects")) {
    log::Error("{}: a scene file is an object with an \"objects\" list", file.string());
    return false;
  }
  for (const auto& [key, value] : j.items())
    if (key != "objects" && key != "comment") {
      log::Error("{}: unknown key '{}' in a scene file", file.string(), key);
      return false;
    }
  scene.SetSourceFile(file.string());
  return BuildObjects(scene, j["objects"], file.string());
}

bool ContentLoader::BuildObjects(Scene& scene, const Json& objects, const std::string& displayName) {
  LoadContext ctx(displayName, world_, &resources_);
  ctx.SetSearchLoadedScenes(true);
  if (!objects.is_array()) {
    ctx.Error("\"objects\" must be a list");
    LogErrors(ctx);
    return false;
  }
  std::vector<GameObject*> roots;
  // An entry with errors usually still comes back as an object and joins roots, so that it can be
  // destroyed below.
  for (const Json& o : objects)
    if (GameObject* built = BuildObject(o, scene, nullptr, "", ctx)) {
      roots.push_back(built);
      ctx.AddRoot(*built);
    }
  // Fixups wait until all roots are registered, so an object can refer to one later in the list.
  // They are skipped after an error, when missing objects would only add follow-on messages, and
  // can fail themselves, hence the second check.
  if (!ctx.failed()) ctx.RunFixups();
  if (ctx.failed()) {
    LogErrors(ctx);
    DestroyBuilt(world_, roots);
    return false;
  }
  return true;
}

GameObject* ContentLoader::BuildPrefab(Scene& scene, const std::filesystem::path& file) {
  Json j;
  std::string error;
  if (!ParseFile(file, j, error)) {
    log::Error("{}", error);
    return nullptr;
  }
  LoadContext ctx(file.string(), world_, &resources_);
  GameObject* root = BuildObject(j, scene, nullptr, "", ctx);
  if (root) ctx.AddRoot(*root);
  if (!ctx.failed()) ctx.RunFixups();
  if (ctx.failed()) {
    LogErrors(ctx);
    if (root) DestroyBuilt(world_, {root});
    return nullptr;
  }
  return root;
}

// Returns nullptr only when j is not a JSON object. Other problems are recorded in ctx and the
// walk goes on, so the caller must check ctx.failed() and not just the pointer.
GameObject* ContentLoader::BuildObject(const Json& j, Scene& scene, Transform* parent,
                                       const std::string& parentPath, LoadContext& ctx) {
  ctx.SetComponent("");
  ctx.SetField("");
  if (!j.is_object()) {
    ctx.SetObjectPath(parentPath);
    ctx.Error("an object entry must be a JSON object, got " + JsonTypeName(j));
    return nullptr;
  }
  const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  // Child "Wheel" under "Truck/Axle" gets the path "Truck/Axle/Wheel"; a top-level object's path
  // is just its name.
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ctx.SetObjectPath(path.empty() ? "<unnamed>" : path);
  if (name.empty()) ctx.Error("an object needs a \"name\" string");

  GameObject* o = nullptr;
  if (j.contains("prefab")) {
    if (!j["prefab"].is_string()) {
      ctx.Error("\"prefab\" must be a resource path");
    } else {
      const std::string prefabPath = j["prefab"].get<std::string>();
      GameObject* original = resources_.Load(prefabPath);
      if (!original) {
        ctx.Error("prefab '" + prefabPath + "' could not be loaded");
      } else {
        // The clone arrives with the prefab's tag, layer, pose, components and children; the keys
        // read below then override or extend it.
        o = CloneInto(world_, *original, scene, parent);
        o->SetName(name);
      }
    }
  }
  // A prefab that could not be loaded still yields an empty object, which lets the rest of the
  // entry and its children be checked in the same load.
  if (!o) o = &world_.CreateGameObject(name, &scene, parent);

  for (const auto& [key, value] : j.items()) {
    ctx.SetObjectPath(path);
    ctx.SetComponent("");
    ctx.SetField("");
    if (key == "name" || key == "prefab" || key == "components" || key == "children" || key == "comment")
      continue;
    if (key == "tag") {
      if (value.is_string())
        o->SetTag(value.get<std::string>());
      else
        ctx.Error("\"tag\" must be a string");
    } else if (key == "active") {
      if (value.is_boolean())
        o->SetActive(value.get<bool>());
      else
        ctx.Error("\"active\" must be true or false");
    } else if (key == "layer") {
      if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() < 32)
        o->SetLayer(value.get<int>());
      else
        ctx.Error("\"layer\" must be a whole number from 0 to 31");
    } else if (key == "transform") {
      ReadTransform(value, o->transform(), ctx);
    } else {
      ctx.Error("unknown key '" + key + "'");
    }
  }
  if (j.contains("components")) {
    if (!j["components"].is_array()) {
      ctx.Error("\"components\" must be a list");
    } else {
      for (const Json& c : j["components"]) {
        ctx.SetObjectPath(path);
        ReadComponent(c, *o, ctx);
      }
    }
  }
  // Children listed here are added beside those cloned from the prefab; a matching name does not
  // select an existing child.
  if (j.contains("children")) {
    ctx.SetComponent("");
    ctx.SetField("");
    if (!j["children"].is_array())
      ctx.Error("\"children\" must be a list");
    else
      for (const Json& child : j["children"]) BuildObject(child, scene, &o->transform(), path, ctx);
  }
  return o;
}

// Keys that are absent leave the current value alone, so a prefab's scale survives an entry that
// gives only a position.
void ContentLoader::ReadTransform(const Json& j, Transform& t, LoadContext& ctx) {
  ctx.SetComponent("transform");
  if (!j.is_object()) return ctx.Error("\"transform\" must be an object");
  for (const auto& [key, value] : j.items()) {
    ctx.SetField(key);
    if (key == "position") {
      glm::vec3 p{0.0f};
      FieldTraits<glm::vec3>::Read(p, value, ctx);
      t.SetLocalPosition(p);
    } else if (key == "rotation") {
      glm::quat q{1, 0, 0, 0};
      FieldTraits<glm::quat>::Read(q, value, ctx);
      t.SetLocalRotation(q);
    } else if (key == "scale") {
      glm::vec3 s{1.0f};
      FieldTraits<glm::vec3>::Read(s, value, ctx);
      t.SetLocalScale(s);
    } else {
      ctx.Error("unknown key");
    }
  }
  ctx.SetComponent("");
  ctx.SetField("");
}

void ContentLoader::ReadComponent(const Json& j, GameObject& o, LoadContext& ctx) {
  ctx.SetComponent("");
  ctx.SetField("");
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    return ctx.Error("a component entry needs a \"type\" string");
  const std::string typeName = j["type"].get<std::string>();
  ctx.SetComponent(typeName);
  const ComponentType* type = Registry::Instance().Find(typeName);
  if (!type) return ctx.Error("unknown component type");
  if (!type->create) return ctx.Error("this component type cannot be made from content");
  // A component already on the object (from its prefab) is set again rather than added twice.
  Component* c = nullptr;
  // There is no break, so among several components of this type the last is used. It also means
  // that two entries of the same type in one list set one component, the later values winning.
  for (const auto& existing : o.components())
    if (Registry::Instance().TypeOf(*existing) == type) c = existing.get();
  if (!c) c = &o.AddComponent(type->create(), type->hooks);
  for (const auto& [key, value] : j.items()) {
    if (key == "type" || key == "comment") continue;
    ctx.SetField(key);
    if (key == "enabled") {
      if (value.is_boolean())
        c->SetEnabled(value.get<bool>());
      else
        ctx.Error("expected true or false");
      continue;
    }
    const FieldInfo* field = type->FindField(key);
    if (!field) {
      ctx.Error("unknown field");
      continue;
    }
    // Passes the address of the Component base as void*, as CloneInto does; the field code must
    // cast back from that same type.
    field->Read(static_cast<void*>(c), value, ctx);
  }
  ctx.SetField("");
}

}  // namespace truck
