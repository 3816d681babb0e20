// Headless runs load cameras, lights and mesh renderers from content and draw nothing; bad values are
// load errors that name the file and the object.
#include <stb/stb_image_write.h>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Writes JSON prefabs and a one-pixel texture into a temporary directory, loads them through a
// real engine and checks what comes out. The constructor prepares the directory and restarts the
// engine on it; LoadPrefab then writes, loads and instantiates one prefab. One test compares the
// component fields with the JSON, the other expects a null object and a logged error. The engine
// and the directory are shared within a test, so a prefab name can be reused only after another
// Restart.
class RenderContentTest : public EngineTest {
 public:
  RenderContentTest() {
    const std::uint8_t px[4] = {10, 20, 30, 255};
    std::filesystem::create_directories(dir.path() / "textures");
    stbi_write_png((dir.path() / "textures/dot.png").string().c_str(), 1, 1, 4, px, 4);
    Restart(dir.path());
  }
  // Returns a new instance, not the loaded template, or null when loading fails, which is how the
  // error test sees a rejected prefab.
  GameObject* LoadPrefab(const std::string& name, const std::string& json) {
    dir.Write("prefabs/" + name + ".json", json);
    GameObject* tpl = engine().resources().Load(name);
    return tpl ? Instantiate(*tpl) : nullptr;
  }
  TempDir dir;
};

TEST_F(RenderContentTest, ComponentsLoadTheirFieldsAndRunHeadless) {
  GameObject* o = LoadPrefab("Scene", R"({"name": "Root", "components": [
      {"type": "MeshRenderer", "mesh": "Wedge", "size": [2, 1, 4], "color": "#ff8000",
       "texture": "textures/dot.png", "textureOffset": [0.5, 0], "textureScale": [2, 3],
       "emissive": [0.1, 0.2, 0.3, 1], "castShadows": false},
      {"type": "Camera", "fieldOfView": 45, "nearClip": 0.5, "farClip": 500, "clearColor": "#000000",
       "viewport": [0.75, 0.75, 0.25, 0.25], "depth": 2},
      {"type": "Light", "color": [1, 1, 0.5, 1], "intensity": 1.5, "shadows": false},
      {"type": "RenderSettings", "ambientColor": [0.2, 0.2, 0.2, 1], "fog": true, "fogColor": "#808080",
       "fogStart": 10, "fogEnd": 90}]})");
  ASSERT_NE(o, nullptr);
  Frames(3);
  EXPECT_EQ(RenderSystem::Current(), nullptr) << "headless: no renderer";

  const auto* r = o->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mesh, PrimitiveMesh::Wedge);
  EXPECT_EQ(r->size, glm::vec3(2, 1, 4));
  EXPECT_EQ(r->texture.path, "textures/dot.png");
  // Stops the test here if the image did not load, since the next line reads through its pointer.
  ASSERT_TRUE(r->texture);
  EXPECT_EQ(r->texture.image->rgba, (std::vector<std::uint8_t>{10, 20, 30, 255}));
  EXPECT_EQ(r->textureScale, glm::vec2(2, 3));
  EXPECT_FALSE(r->castShadows);
  const auto* cam = o->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->viewport, glm::vec4(0.75f, 0.75f, 0.25f, 0.25f));
  EXPECT_EQ(cam->depth, 2);
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_FLOAT_EQ(o->GetComponent<Light>()->intensity, 1.5f);
  EXPECT_FLOAT_EQ(o->GetComponent<RenderSettings>()->fogEnd, 90);
}

TEST_F(RenderContentTest, BadValuesAreErrorsNamingFileObjectAndValue) {
  struct Case {
    const char* component;
    const char* fragment;
  };
  // The name, the number and the texture path each fail separately: "cube" matches no shape name,
  // 7 is outside the known shapes, and a viewport of three numbers lacks its fourth.
  for (const Case& c : {Case{R"({"type": "MeshRenderer", "mesh": "cube"})", "unknown mesh 'cube'"},
                        Case{R"({"type": "MeshRenderer", "mesh": 7})", "no mesh number 7"},
                        Case{R"({"type": "MeshRenderer", "texture": "textures/none.png"})",
                             "no texture file 'textures/none.png'"},
                        Case{R"({"type": "MeshRenderer", "texture": 3})", "expected a texture asset path"},
                        Case{R"({"type": "Camera", "viewport": [0, 0, 1]})", "Camera"}}) {
    SCOPED_TRACE(c.component);
    // A fresh capture for each case, so an earlier case's error cannot satisfy the checks below.
    LogCapture log;
    // The bad component sits on the child "Part" under "Thing", so the error must name the nested
    // object, not just the root.
    EXPECT_EQ(
        LoadPrefab("Bad", std::string(R"({"name": "Thing", "children": [{"name": "Part", "components": [)") +
                              c.component + "]}]}"),
        nullptr);
    EXPECT_TRUE(log.ContainsError(c.fragment));
    EXPECT_TRUE(log.ContainsError("Bad.json"));
    EXPECT_TRUE(log.ContainsError("Part"));
    Restart(dir.path());  // prefabs load once per engine
  }
}

}  // namespace
}  // namespace truck::testing
