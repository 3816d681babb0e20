#pragma once
// Builds object trees from the content format shared by scenes and prefabs:
//
//   scene file:  {"objects": [ <object>, ... ]}
//   prefab file: <object>
//   <object>:    {"name": "Truck", "tag": "Player", "active": true, "layer": 0,
//                 "transform": {"position": [x,y,z], "rotation": [x,y,z] (degrees) or [x,y,z,w],
//                               "scale": [x,y,z]},
//                 "prefab": "Trucks/Base"        (optional: start from that prefab's tree)
//                 "components": [{"type": "Name", "enabled": true, "<field>": <value>, ...}],
//                 "children": [ <object>, ... ]}
//
// Nothing is built when a file has an error: every error names the file and the object path, and the
// whole list is logged.
#include <filesystem>
#include <string>

#include "platform/object/Registry.h"

namespace truck {

class World;
class Scene;
class Resources;
class GameObject;

class ContentLoader {
 public:
  ContentLoader(World& world, Resources& resources) : world_(world), resources_(resources) {}

  // Builds a scene file's objects into scene, which must not be loaded yet. Returns false on errors.
  bool BuildScene(Scene& scene, const std::filesystem::path& file);
  // Builds a prefab file's root into scene. Returns nullptr on errors.
  GameObject* BuildPrefab(Scene& scene, const std::filesystem::path& file);
  // Builds objects described in memory (tests, tools); displayName stands for the file in errors.
  bool BuildObjects(Scene& scene, const Json& objects, const std::string& displayName);

 private:
  GameObject* BuildObject(const Json& j, Scene& scene, Transform* parent, const std::string& parentPath,
                          LoadContext& ctx);
  void ReadTransform(const Json& j, Transform& t, LoadContext& ctx);
  void ReadComponent(const Json& j, GameObject& o, LoadContext& ctx);
  static bool ParseFile(const std::filesystem::path& file, Json& out, std::string& error);

  World& world_;
  Resources& resources_;
};

}  // namespace truck
