/*
 * Builds the demonstration: two sprites that chase pointers in world space, and a canvas laid out
 * in reference units of 1080 by 1920. BuildDemoContent makes the paws and then the canvas, whose
 * blocks are positioned by Place, AddStretchedText or their own anchors. From then on callbacks
 * drive it: Update moves the paws, pointer events restyle the pads, a click handler counts taps,
 * and the list asks its data source for cells. The paws poll Input while the pads receive events,
 * so both can react to one finger without knowing of each other.
 */
#include "DemoScene.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// A paw that follows the pointer held on its half of the screen and rests when none is.
class DemoPaw : public engine::Component {
 public:
  int half = 0;
  Vector3 rest;

  void Start() override { transform().SetPosition(rest); }

  // Follows one pointer per frame: the first live touch on this half, or else the mouse while
  // button 0 is down. The half is tested afresh each frame, so a finger that slides across the
  // middle leaves one paw and is picked up by the other.
  void Update() override {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    std::optional<Vector2> pointer;
    const float middle = engine::Screen::width() * 0.5f;
    // The middle itself belongs to the right half: on a screen 1080 wide, x = 539 is half 0 and x
    // = 540 is half 1.
    auto onMyHalf = [&](Vector2 p) { return (p.x < middle) == (half == 0); };
    for (const engine::Touch& t : engine::Input::touches()) {
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) continue;
      if (onMyHalf(t.position)) {
        pointer = t.position;
        break;
      }
    }
    if (!pointer && engine::Input::GetMouseButton(0) && onMyHalf(engine::Input::mousePosition())) {
      pointer = engine::Input::mousePosition();
    }
    Vector3 target = rest;
    if (pointer) {
      Vector3 w = cam->ScreenToWorldPoint({pointer->x, pointer->y, 0});
      // Only x and y come from the pointer. Keeping the rest depth holds the paw in its plane,
      // whatever z the camera returns.
      target = {w.x, w.y, rest.z};
    }
    // held_ still has last frame's value here, so the burst fires only on the frame a hold begins.
    // Updating held_ before this test would silence it.
    if (pointer && !held_) {
      if (auto* sparks = GetComponent<engine::ParticleSystem>()) sparks->Emit(12);
    }
    held_ = pointer.has_value();
    // Snap to a finger, drift home without one.
    Vector3 now = transform().position();
    // The drift covers deltaTime * 6 of the distance left: a tenth per frame at 1/60 s, so the paw
    // slows as it nears home. The clamp stops a frame longer than 1/6 s from overshooting the rest
    // point.
    float t = held_ ? 1.0f : engine::mathf::Clamp01(engine::Time::deltaTime() * 6.0f);
    transform().SetPosition(engine::mathf::Lerp(now, target, t));
  }

 private:
  bool held_ = false;
};

engine::GameObject* MakePaw(const char* name, const char* texture, int half, Vector3 rest) {
  auto* go = engine::GameObject::Create(name);
  go->transform().SetLocalScale({1.5f, 1.5f, 1});
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->sprite = engine::Sprite::Create(texture);
  sr->sortingOrder = 10;
  auto* sparks = go->AddComponent<engine::ParticleSystem>();
  // Nothing is emitted over time; sparks come only from the Emit call in DemoPaw::Update.
  sparks->rateOverTime = 0;
  sparks->startLifetime = {0.3f, 0.6f};
  sparks->startSpeed = {2.0f, 4.0f};
  sparks->startSize = 0.15f;
  sparks->sizeAtDeath = 0.2f;
  sparks->colorAtDeath = engine::Color(1, 1, 1, 0);
  sparks->startColor = half == 0 ? engine::Color::FromRgb(0xFFD080) : engine::Color::FromRgb(0xB0E0FF);
  auto* paw = go->AddComponent<DemoPaw>();
  // Start places the paw at rest, so both fields have to be filled in before it runs.
  paw->half = half;
  paw->rest = rest;
  return go;
}

// A rect placed from the canvas's top-left corner, in reference units (y down, as designs are drawn).
RectTransform* Place(const std::string& name, GameObject* parent, float left, float top, float width, float height) {
  auto* rt = GameObject::CreateWith<RectTransform>(name, parent)->GetTransform<RectTransform>();
  // With both anchors on the same corner, the size delta is the full size. Anchored y grows
  // upwards, hence the minus sign below: a top of 170 becomes -170.
  rt->SetAnchors({0, 1}, {0, 1});
  rt->SetPivot({0, 1});
  rt->SetSizeDelta({width, height});
  rt->SetAnchoredPosition({left, -top});
  return rt;
}

engine::Text* AddText(RectTransform* rt, const std::string& text, int size, Color color,
                      engine::TextAlign align = engine::TextAlign::Left) {
  auto* label = rt->gameObject()->AddComponent<engine::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(align);
  // Labels stay out of hit tests, so a press on the text reaches the graphic behind it, such as
  // the button's image.
  label->SetRaycastTarget(false);
  return label;
}

engine::Text* AddStretchedText(GameObject* parent, const std::string& name, const std::string& text, int size,
                               Color color, engine::TextAlign align) {
  auto* rt = GameObject::CreateWith<RectTransform>(name, parent)->GetTransform<RectTransform>();
  rt->StretchToParent({16, 0}, {16, 0});
  return AddText(rt, text, size, color, align);
}

// A half of the screen's lower part that lights up and names the finger held on it.
class DemoTouchPad : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  bool WantsUpdate() const override { return false; }
  std::string side;
  engine::Image* background = nullptr;
  engine::Text* label = nullptr;

  // One pad can be held by several fingers. The newest is at the back and is the one named: with 0
  // and then 1 down, lifting 1 brings the label back to finger 0.
  void OnPointerDown(engine::PointerEventData& e) override {
    fingers_.push_back(e.pointerId);
    Show();
  }
  void OnPointerUp(engine::PointerEventData& e) override {
    // Erasing by value lets fingers lift in any order, and an id that is not in the list changes
    // nothing.
    std::erase(fingers_, e.pointerId);
    Show();
  }
  // Draws from fingers_ alone, so it can be called at any time; MakePads calls it once to set the
  // resting look.
  void Show() {
    if (background) background->SetAlpha(fingers_.empty() ? kRestAlpha : kHeldAlpha);
    if (!label) return;
    if (fingers_.empty()) {
      label->SetText(side + ": touch here");
    } else {
      label->SetText(side + ": finger " + std::to_string(fingers_.back()));
    }
  }

 private:
  static constexpr float kRestAlpha = 0.06f;
  static constexpr float kHeldAlpha = 0.22f;
  std::vector<int> fingers_;
};

class DemoCell : public engine::RecyclingListViewCell {
 public:
  engine::Image* background = nullptr;
  engine::Text* label = nullptr;
  // Sets everything that depends on the index, because a reused cell still has the look of its
  // former row. Both pointers must be set first, as the template in MakeList does.
  void Show(int index) {
    background->SetColor(index % 2 ? Color::FromRgb(0x3A4470) : Color::FromRgb(0x2E3760));
    label->SetText("Cell " + std::to_string(index));
  }
};

class DemoListSource : public engine::Component, public engine::IRecyclingListViewDataSource {
 public:
  static constexpr int kCells = 100;
  static constexpr float kCellHeight = 88.0f;
  bool WantsUpdate() const override { return false; }
  int GetNumberOfCells(engine::RecyclingListView&) override { return kCells; }
  float GetCellViewSize(engine::RecyclingListView&, int) override { return kCellHeight; }
  engine::RecyclingListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int) override {
    // The cast relies on the "cell" template in MakeList creating a DemoCell; registering another
    // cell type under that name would break it. A null cell is passed back unfilled.
    auto* cell = static_cast<DemoCell*>(list.GetCellView("cell"));
    if (cell) cell->Show(dataIndex);
    return cell;
  }
};

struct Greeting {
  const char* language;
  const char* text;
};

// One short greeting per language the game ships in.
constexpr Greeting kGreetings[] = {
    {"English", "Hello, little cats!"},       {"Vietnamese", "Xin chào, mèo con!"},
    {"Spanish", "¡Hola, gatitos!"},           {"Portuguese", "Olá, gatinhos!"},
    {"German", "Hallo, ihr Kätzchen!"},       {"Indonesian", "Halo, kucing-kucing!"},
    {"Japanese", "こんにちは、ねこたち！"},   {"Korean", "안녕, 고양이들아!"},
    {"Simplified Chinese", "你好，小猫们！"}, {"Traditional Chinese", "你好，小貓們！"},
    {"Russian", "Привет, котики!"},
};

constexpr Color kGreetingColor{1.0f, 0.878f, 0.541f, 1.0f};
// Shared by the greetings and the list so that their tops line up, 50 units below the button row,
// which ends at 170 + 120 = 290.
constexpr float kColumnTop = 340.0f;
constexpr float kGreetingRow = 64.0f;

void MakeButton(GameObject* canvas) {
  auto* status =
      AddText(Place("Tap Count", canvas, 560, 170, 460, 120), "Not tapped yet", 44, Color::FromRgb(0xE8ECFF));
  auto* rt = Place("Demo Button", canvas, 60, 170, 460, 120);
  auto* image = rt->gameObject()->AddComponent<engine::Image>();
  image->SetColor(Color::FromRgb(0xFF8A5C));
  auto* button = rt->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(image);
  AddStretchedText(rt->gameObject(), "Label", "Tap me", 52, Color::White(), engine::TextAlign::Center);
  // The handler outlives this function, so the count lives on the heap, and copies of the handler
  // share it.
  auto taps = std::make_shared<int>(0);
  engine::Ref<engine::Text> label(status);
  button->onClick += [taps, label] {
    ++*taps;
    // The label is looked up on each click; if it no longer exists, the tap is still counted and
    // nothing is written.
    if (engine::Text* t = label.Get())
      t->SetText("Tapped " + std::to_string(*taps) + (*taps == 1 ? " time" : " times"));
  };
}

void MakeGreetings(GameObject* canvas) {
  float top = kColumnTop;
  for (const Greeting& g : kGreetings) {
    AddText(Place(std::string("Greeting ") + g.language, canvas, 60, top, 500, kGreetingRow), g.text, 44,
            kGreetingColor);
    top += kGreetingRow;
  }
}

void MakeList(GameObject* canvas) {
  // Matches the greeting column beside it: 11 rows of 64 make 704 units. Adding a greeting
  // therefore makes the list taller too.
  const float height = kGreetingRow * static_cast<float>(std::size(kGreetings));
  auto* rt = Place("Demo List", canvas, 580, kColumnTop, 440, height);
  rt->gameObject()->AddComponent<engine::Image>()->SetColor(Color::FromRgb(0x151A33));
  auto* list = rt->gameObject()->AddComponent<engine::RecyclingListView>();
  list->spacing = 6;
  // The data source asks for cells by this name, so the template has to be registered before
  // ReloadData.
  list->RegisterTemplate("cell", [](GameObject* parent) {
    auto* go = GameObject::CreateWith<RectTransform>("Cell", parent);
    auto* cell = go->AddComponent<DemoCell>();
    cell->background = go->AddComponent<engine::Image>();
    cell->label = AddStretchedText(go, "Label", "", 40, Color::FromRgb(0xB0E0FF), engine::TextAlign::Left);
    return cell;
  });
  list->SetDataSource(rt->gameObject()->AddComponent<DemoListSource>());
  list->ReloadData();
}

void MakePads(GameObject* canvas) {
  for (int half = 0; half < 2; ++half) {
    const char* side = half == 0 ? "Left" : "Right";
    auto* rt = GameObject::CreateWith<RectTransform>(std::string(side) + " Pad", canvas)->GetTransform<RectTransform>();
    // Anchors are fractions of the canvas: half 0 spans x from 0 to 0.5 and half 1 from 0.5 to 1,
    // both over the lowest 40 percent. The zero size delta makes the rect fill its anchors
    // exactly.
    rt->SetAnchors({half * 0.5f, 0}, {half * 0.5f + 0.5f, 0.4f});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    auto* pad = rt->gameObject()->AddComponent<DemoTouchPad>();
    pad->side = side;
    pad->background = rt->gameObject()->AddComponent<engine::Image>();
    pad->background->SetColor(Color::White());
    auto* labelRect = GameObject::CreateWith<RectTransform>(std::string(side) + " Pad Label", rt->gameObject())
                          ->GetTransform<RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 0});
    labelRect->SetPivot({0.5f, 0});
    // The x anchors span the pad, so -40 means 40 units narrower than the pad. The y anchors
    // coincide, so 80 is the real height.
    labelRect->SetSizeDelta({-40, 80});
    labelRect->SetAnchoredPosition({0, 48});
    pad->label = AddText(labelRect, "", 40, Color::FromRgb(0xE8ECFF), engine::TextAlign::Center);
    pad->Show();
  }
}

void MakeCanvas() {
  auto* go = GameObject::CreateWith<RectTransform>("Demo Canvas");
  go->AddComponent<engine::Canvas>();
  auto* scaler = go->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* titleRect = Place("Title", go, 0, 40, 1080, 110);
  AddText(titleRect, "Wexo Cats", 80, Color::White(), engine::TextAlign::Center);
  MakeButton(go);
  MakeGreetings(go);
  MakeList(go);
  MakePads(go);
}

}  // namespace

void BuildDemoContent() {
  MakePaw("Left Paw", "Sprites/DemoPawLeft", 0, {-1.4f, -2.5f, 0});
  MakePaw("Right Paw", "Sprites/DemoPawRight", 1, {1.4f, -2.5f, 0});
  MakeCanvas();
}
