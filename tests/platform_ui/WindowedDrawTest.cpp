// The UI drawn in a real GL window (SDL's offscreen driver, no display needed): a panel with a label
// and a half-filled bar over the 3D frame, read back from the finished frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform_ui/UiFixture.h"

namespace truck::testing {
namespace {

constexpr int kWidth = 320, kHeight = 240;

glm::ivec3 Rgb(const glm::vec4& c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
          static_cast<int>(c.b * 255 + 0.5f)};
}

bool Near(const glm::ivec3& a, const glm::ivec3& b) {
  return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2 && std::abs(a.z - b.z) <= 2;
}

class WindowedUi : public ::testing::Test {
 protected:
  WindowedUi() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings ws;
    ws.width = kWidth;
    ws.height = kHeight;
    ws.resizable = false;
    ws.vsync = false;
    window_ = Window::Create(ws);
    EngineOptions options;
    options.headless = false;
    options.assetRoot = temp_.path();
    engine_ = std::make_unique<Engine>(std::move(options));
    Scene& scene = engine_->world().CreateScene("Ui", true);
    engine_->world().SetActiveScene(scene);
    if (!window_) return;
    renderer_ = &engine_->AddSystem<RenderSystem>(*engine_, *window_);
    renderer_->KeepFrames(true);  // read-backs after the swap need the kept copy
    engine_->AddSystem<UiSystem>(*engine_);  // after the renderer: drawn on top
  }
  ~WindowedUi() override {
    engine_.reset();  // before the window, whose context holds the GL objects
    window_.reset();
  }

  glm::ivec3 Pixel(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  void Frame() {
    engine_->Frame(1.0 / 60.0);
    pixels_ = renderer_->ReadPixels();
  }
  GameObject& Child(GameObject& parent, const std::string& name, const Rect& r) {
    GameObject& o = engine_->world().CreateGameObject(name, nullptr, &parent.transform());
    UiRect& rect = o.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.anchoredPosition = {r.x, -r.y};
    rect.sizeDelta = {r.width, r.height};
    return o;
  }

  void ExpectPanelTextAndBar(const glm::vec4& sky, const glm::vec4& panelColour,
                             const glm::vec4& barColour) const;

  TempDir temp_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Engine> engine_;
  RenderSystem* renderer_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(WindowedUi, PanelTextAndHalfFilledBarShowOverTheFrame) {
  if (!window_) GTEST_SKIP() << "no GL window under the offscreen video driver";
  const glm::vec4 sky{0.1f, 0.2f, 0.6f, 1}, panelColour{0.8f, 0.2f, 0.1f, 1}, barColour{0.1f, 0.8f, 0.2f, 1};
  GameObject& cam = engine_->world().CreateGameObject("Camera");
  cam.AddComponent<Camera>().clearColor = sky;

  GameObject& canvasObject = engine_->world().CreateGameObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {kWidth, kHeight};
  GameObject& panel = Child(canvasObject, "Panel", {20, 20, 240, 180});
  panel.AddComponent<Image>().color = panelColour;
  Text& label = Child(panel, "Label", {30, 30, 200, 40}).AddComponent<Text>();
  label.text = "MISSION";
  label.fontSize = 32;
  label.color = {1, 1, 1, 1};
  label.alignment = Text::Alignment::MiddleCenter;
  Image& bar = Child(panel, "Bar", {40, 120, 200, 30}).AddComponent<Image>();
  bar.color = barColour;
  bar.fillMethod = Image::FillMethod::Horizontal;
  bar.fillAmount = 0.5f;
  // The UI is drawn at full resolution whatever the 3D resolution scale.
  for (const int quality : {3, 0}) {
    SCOPED_TRACE(quality);
    engine_->app().SetQualityLevel(quality);
    Frame();
    ASSERT_EQ(pixels_.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    ExpectPanelTextAndBar(sky, panelColour, barColour);
  }

  // Hidden panel: the frame shows through.
  panel.SetActive(false);
  Frame();
  EXPECT_TRUE(Near(Pixel(30, 190), Rgb(sky)));
}

void WindowedUi::ExpectPanelTextAndBar(const glm::vec4& sky, const glm::vec4& panelColour,
                                       const glm::vec4& barColour) const {
  EXPECT_TRUE(Near(Pixel(5, 5), Rgb(sky))) << "outside the panel";
  EXPECT_TRUE(Near(Pixel(30, 190), Rgb(panelColour))) << "inside the panel";
  // The bar spans x 60..260 on screen; half of it is filled.
  EXPECT_TRUE(Near(Pixel(62, 155), Rgb(barColour)));
  EXPECT_TRUE(Near(Pixel(157, 155), Rgb(barColour)));
  EXPECT_TRUE(Near(Pixel(163, 155), Rgb(panelColour)));
  EXPECT_TRUE(Near(Pixel(250, 155), Rgb(panelColour)));
  // The label draws light glyphs somewhere in its rect (x 70..270, y 70..110).
  int light = 0;
  for (int y = 70; y < 110; ++y)
    for (int x = 70; x < 250; ++x)
      if (Pixel(x, y).g > 150) ++light;
  EXPECT_GT(light, 50);
}

}  // namespace
}  // namespace truck::testing

namespace truck::testing {
namespace {

TEST_F(WindowedUi, AnImageTurnedAboutTheScreenAxisIsDrawnTurned) {
  if (!window_) GTEST_SKIP() << "no GL window under the offscreen video driver";
  const glm::vec4 sky{0.1f, 0.2f, 0.6f, 1}, square{0.9f, 0.8f, 0.1f, 1};
  engine_->world().CreateGameObject("Camera").AddComponent<Camera>().clearColor = sky;
  GameObject& canvasObject = engine_->world().CreateGameObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {kWidth, kHeight};
  GameObject& icon = Child(canvasObject, "Icon", {110, 70, 100, 100});  // centre (160, 120)
  icon.AddComponent<Image>().color = square;

  Frame();
  EXPECT_TRUE(Near(Pixel(113, 73), Rgb(square))) << "upright: the corner is filled";
  EXPECT_TRUE(Near(Pixel(160, 60), Rgb(sky))) << "upright: nothing above the top edge";

  // At 45 degrees the corners are cut off and the diamond's tips reach past the upright edges.
  icon.transform().SetLocalEulerAngles({0, 0, 45});
  Frame();
  EXPECT_TRUE(Near(Pixel(113, 73), Rgb(sky)));
  EXPECT_TRUE(Near(Pixel(160, 60), Rgb(square)));
  EXPECT_TRUE(Near(Pixel(160, 120), Rgb(square)));
}

}  // namespace
}  // namespace truck::testing

namespace truck::testing {
namespace {

TEST_F(WindowedUi, AFocusedFieldDrawsABlinkingCaretAfterItsText) {
  if (!window_) GTEST_SKIP() << "no GL window under the offscreen video driver";
  GameObject& cam = engine_->world().CreateGameObject("Camera");
  cam.AddComponent<Camera>().clearColor = {0, 0, 0, 1};
  GameObject& canvasObject = engine_->world().CreateGameObject("Canvas");
  canvasObject.AddComponent<Canvas>().referenceResolution = {kWidth, kHeight};
  GameObject& box = Child(canvasObject, "Name", {20, 100, 280, 40});
  box.AddComponent<Image>().color = {0, 0, 0.3f, 1};
  InputField& field = box.AddComponent<InputField>();
  Text& label = Child(box, "Label", {10, 0, 260, 40}).AddComponent<Text>();
  label.color = {1, 1, 0, 1};
  label.fontSize = 24;
  label.alignment = Text::Alignment::MiddleLeft;
  field.textComponent = &label;
  // Yellow pixels in columns [x0, x1) of the field's row.
  auto caretPixels = [&](int x0, int x1) {
    int count = 0;
    for (int y = 100; y < 140; ++y)
      for (int x = x0; x < x1; ++x)
        if (const glm::ivec3 p = Pixel(x, y); p.r > 150 && p.g > 150 && p.b < 100) ++count;
    return count;
  };

  Frame();
  EXPECT_EQ(caretPixels(20, 300), 0) << "not focused, nothing typed";
  ASSERT_TRUE(Ui::Click("Canvas/Name"));
  Frame();
  EXPECT_GT(caretPixels(28, 36), 10) << "the caret at the start of the empty text";
  for (int i = 0; i < 40; ++i) engine_->Frame(1.0 / 60.0);
  Frame();
  EXPECT_EQ(caretPixels(20, 300), 0) << "blinked off";

  field.Type("MM");
  Frame();
  EXPECT_EQ(caretPixels(28, 32), 0) << "no bar at the start any more";
  // The caret follows the glyphs: its bar is the right-most yellow column.
  int rightMost = 0;
  for (int x = 20; x < 300; ++x)
    if (caretPixels(x, x + 1) > 0) rightMost = x;
  EXPECT_GT(caretPixels(rightMost - 2, rightMost + 1), 10);
  EXPECT_GT(rightMost, 45);
}

}  // namespace
}  // namespace truck::testing
