/*
 * Builds the animation test scene in code: a scaled canvas with a coloured background, the cat on
 * a stage, a drop-down and two arrow buttons to pick the cat, and groups for the key guide, the
 * materials and the action buttons. The AnimationTesting component joins the canvas object early
 * and its references are filled in as the pieces are made, so they are complete only when Build
 * returns. The groups are left empty here: Build hands the component two makers, which place the
 * index-th row or button by arithmetic on that index. Taps on back and the arrows reach the
 * component through a Ref.
 */
#include <string>

#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/CharacterAnimation.h"
#include "run/screens/AnimationTesting.h"
#include "ui/PopupWidgets.h"

namespace kit = popupkit;

namespace {

// The scene's own wall colour, the room's.
constexpr engine::Color kWall = engine::Color::FromRgb(0xFFE3C2);
constexpr float kRowHeight = 56.0f;
// Also the mark by which KeyRow recognises a material row, so it must stay different from
// kRowHeight.
constexpr float kMaterialRowHeight = 50.0f;

// The box is anchored to its parent's middle, so the position is an offset from there. Best fit
// lets a long text shrink from fontSize down to 16 to stay inside its box.
engine::Text* AddText(engine::GameObject* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                      int fontSize, engine::TextAlign align, bool bold) {
  auto* text =
      kit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size)->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(align);
  text->SetColor(kit::kInk);
  text->SetFontSize(fontSize);
  text->SetBold(bold);
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(16);
  text->SetResizeTextMaxSize(fontSize);
  // These labels lie on buttons and the drop-down, whose own pictures have to receive the tap.
  text->SetRaycastTarget(false);
  return text;
}

// A guide row: the key (or a material's name) on the left, its action on the right.
KeyMapGuide* KeyRow(engine::GameObject* parent, float width, float rowHeight, int index) {
  if (!parent) return nullptr;
  // Rows hang from the parent's top edge and go down by index: with a height of 56, index 0 is at
  // -28 and index 1 at -84.
  const float y = -rowHeight / 2 - rowHeight * static_cast<float>(index);
  auto* rect = kit::Rect("KeyRow", parent, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, y}, {width, rowHeight});
  auto* row = rect->gameObject()->AddComponent<KeyMapGuide>();
  // The exact float comparison works because makeKeyRow passes the constant itself; a height
  // computed some other way could miss it.
  const bool materialRow = rowHeight == kMaterialRowHeight;
  // A material name takes the full width and leaves its action text a width of 0. In a guide row
  // of 380 the key gets 144.4, from -190 to -45.6, and the action the remaining 235.6, up to 190.
  const float keyWidth = materialRow ? width : width * 0.38f;
  row->key =
      engine::Ref<engine::Text>(AddText(rect->gameObject(), "Key", {-(width - keyWidth) / 2, 0}, {keyWidth, rowHeight},
                                        materialRow ? 30 : 34, engine::TextAlign::Left, !materialRow));
  row->action = engine::Ref<engine::Text>(AddText(rect->gameObject(), "Action", {keyWidth / 2, 0},
                                                  {width - keyWidth, rowHeight}, 34, engine::TextAlign::Left, false));
  return row;
}

// Buttons three to a row.
ActionButton* MakeActionButton(engine::GameObject* parent, int index) {
  if (!parent) return nullptr;
  const engine::Vector2 size{320, 104};
  // Columns are 344 apart and centred on the parent, at -344, 0 and 344; rows are 124 apart. Index
  // 5 is column 2 of row 1, so it sits at (344, -124).
  const float x = (static_cast<float>(index % 3) - 1.0f) * (size.x + 24);
  // The division is done in integers before the cast, so three neighbouring indexes share one row.
  const float y = -static_cast<float>(index / 3) * (size.y + 20);
  engine::Image* picture = kit::Picture("ActionButton", parent, "UI/ButtonPrimary", {x, y}, size);
  picture->SetRaycastTarget(true);
  auto* button = picture->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(picture);
  auto* action = picture->gameObject()->AddComponent<ActionButton>();
  engine::Text* label =
      AddText(picture->gameObject(), "Label", {0, 4}, {size.x - 30, size.y - 20}, 36, engine::TextAlign::Center, true);
  // AddText colours its text in ink, so the cream for a button has to be set after it.
  label->SetColor(kit::kCream);
  action->label = engine::Ref<engine::Text>(label);
  return action;
}

engine::Dropdown* CatDropdown(engine::GameObject* parent) {
  engine::Image* box = kit::Picture("SkinSelect", parent, "UI/Panel", {0, 730}, {600, 104});
  box->SetRaycastTarget(true);
  engine::Text* caption = AddText(box->gameObject(), "Label", {-30, 0}, {500, 80}, 40, engine::TextAlign::Left, true);
  engine::Image* arrow = kit::Picture("Arrow", box->gameObject(), "UI/Icons/Arrow", {250, 0}, {56, 56});
  arrow->SetRaycastTarget(false);
  // The same arrow picture as on the step buttons, where it is used at 0 for next and 180 for
  // previous; here it gets a quarter turn.
  arrow->gameObject()->transform().SetLocalRotation(-90.0f);
  auto* dropdown = box->gameObject()->AddComponent<engine::Dropdown>();
  dropdown->SetTargetGraphic(box);
  dropdown->SetCaptionText(caption);
  return dropdown;
}

engine::Button* ArrowButton(engine::GameObject* parent, const std::string& name, engine::Vector2 at, float turn,
                            std::function<void()> onClick) {
  engine::Button* button = kit::IconButton(name, parent, "UI/ButtonIcon", at, {120, 120}, std::move(onClick));
  engine::Image* arrow = kit::Picture("Arrow", button->gameObject(), "UI/Icons/Arrow", {0, 0}, {64, 64});
  // The arrow covers the middle of the button and must not catch the tap meant for it.
  arrow->SetRaycastTarget(false);
  arrow->gameObject()->transform().SetLocalRotation(turn);
  return button;
}

}  // namespace

AnimationTesting* AnimationTesting::Build() {
  auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("AnimationTestingCanvas");
  canvasObject->AddComponent<engine::Canvas>();
  canvasObject->AddComponent<engine::CanvasScaler>();
  kit::Fill(kit::Stretched("Background", canvasObject), kWall);
  auto* testing = canvasObject->AddComponent<AnimationTesting>();
  // The click handlers copy this Ref instead of the raw pointer and ask it again at the tap, so a
  // tap that finds no component does nothing.
  engine::Ref<AnimationTesting> self(testing);

  AddText(canvasObject, "Title", {0, 860}, {700, 90}, 56, engine::TextAlign::Center, true)
      ->SetText("Animation Testing");
  kit::IconButton("ButtonBack", canvasObject, "UI/ButtonBack", {-440, 860}, {130, 130}, [self] {
    if (AnimationTesting* t = self.Get()) t->OnBack();
  });
  testing->skinSelect = engine::Ref<engine::Dropdown>(CatDropdown(canvasObject));
  testing->characterName = engine::Ref<engine::Text>(
      AddText(canvasObject, "CharacterName", {0, 630}, {640, 70}, 40, engine::TextAlign::Center, false));

  // The cat wakes as a screen's cat only when it is set so before its object is switched on.
  auto* stage = kit::Rect("Stage", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 250}, {560, 620});
  kit::Fill(stage, kit::kCream.WithAlpha(0.6f), "UI/Panel");
  auto* catRect = kit::Rect("Cat", stage->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {440, 500});
  catRect->gameObject()->SetActive(false);
  auto* cat = catRect->gameObject()->AddComponent<CharacterAnimation>();
  cat->gameplay = false;
  catRect->gameObject()->SetActive(true);
  testing->character = engine::Ref<CharacterAnimation>(cat);
  ArrowButton(canvasObject, "ButtonPrevious", {-420, 730}, 180.0f, [self] {
    if (AnimationTesting* t = self.Get()) t->PreviousCharacter();
  });
  ArrowButton(canvasObject, "ButtonNext", {420, 730}, 0.0f, [self] {
    if (AnimationTesting* t = self.Get()) t->NextCharacter();
  });

  AddText(canvasObject, "KeysTitle", {320, 560}, {380, 60}, 40, engine::TextAlign::Left, true)->SetText("Keys");
  // Nine guide rows of 56 take 504, which fits the height of 520. A longer key map needs a taller
  // group.
  auto* keys = kit::Rect("DescriptionGroup", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {320, 270}, {380, 520});
  testing->descriptionGroup = engine::Ref<engine::GameObject>(keys->gameObject());

  AddText(canvasObject, "MaterialsTitle", {0, -110}, {1000, 60}, 40, engine::TextAlign::Left, true)
      ->SetText("Materials");
  auto* materials = kit::Rect("MaterialsGroup", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -330}, {1000, 380});
  testing->materialsGroup = engine::Ref<engine::GameObject>(materials->gameObject());
  // The parent's name picks the row style, so it must match the name given to the materials group
  // above. The widths 1000 and 380 repeat those of the two groups. A null parent falls to the
  // guide style, where KeyRow returns null.
  testing->makeKeyRow = [](engine::GameObject* parent, int index) -> KeyMapGuide* {
    const bool material = parent && parent->name() == "MaterialsGroup";
    return material ? KeyRow(parent, 1000, kMaterialRowHeight, index) : KeyRow(parent, 380, kRowHeight, index);
  };

  auto* buttons = kit::Rect("ButtonGroup", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -600}, {1040, 380});
  testing->buttonGroup = engine::Ref<engine::GameObject>(buttons->gameObject());
  testing->makeButton = [](engine::GameObject* parent, int index) { return MakeActionButton(parent, index); };

  // The component gets a list of its own, so cats added to or removed from the shop's list later
  // do not show up here.
  testing->listCharacterData.assign(ShopManager::CharacterData.value().begin(),
                                    ShopManager::CharacterData.value().end());
  return testing;
}
