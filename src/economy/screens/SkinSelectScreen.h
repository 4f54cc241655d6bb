#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "ui/BackPressHandler.h"

class AnimatedUI;
namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class UIWindow;
}  // namespace engine

// One skin of a panel's grid: the cat's picture, and a frame and check while it is the side's cat.
class SkinBtn : public engine::Component {
 public:
  engine::Ref<engine::GameObject> selectBackground;
  engine::Ref<engine::GameObject> SelectImage;
  engine::Ref<engine::Image> preview;
  engine::Ref<engine::Button> button;
  std::function<void(const CharacterDataPtr&)> OnClick;
  CharacterDataPtr skinData;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // The right panel's cats face the other way.
  void SetData(const CharacterDataPtr& itemData, bool isLeft);
  // A selected button cannot be pressed again.
  void SetSelected(bool isSelected);
  bool IsSelected() const { return selected_; }
  void OnSkinSelected(const ShopItemData& itemData);
  void OnSelectButtonClicked();

 private:
  bool selected_ = false;
};

// One side's grid of the owned cats; a tap dresses that side's cat at once.
class SkinPanel : public engine::Component {
 public:
  static constexpr float kSelectDelay = 0.2f;

  engine::Ref<AnimatedUI> animated;
  // Builds one button under the given parent.
  std::function<SkinBtn*(engine::GameObject* parent)> itemTemplate;
  bool isLeft = true;
  engine::Ref<engine::RectTransform> background;
  engine::Ref<engine::ScrollRect> scrollView;
  engine::Ref<engine::GameObject> itemGroup;
  int numberColumn = 2;
  float maxRow = 3.5f;
  float itemSize = 160.0f;
  float itemMargin = 160.0f;
  float backgroundPadding = 96.0f;
  std::vector<engine::Ref<SkinBtn>> listItems;
  engine::Event<const ShopItemData&> OnSkinSelected;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void Show();
  void Hide();
  void GenerateItems();
  void SelectSkin(const CharacterDataPtr& itemData);
  void OnItemUnlocked(const ShopItemData& itemData);
  bool IsLeft() const { return isLeft; }
  // The grid's height for a number of owned cats: whole rows up to maxRow, plus both margins.
  float GridHeight(int itemCount) const;
};

// The quick skin picker of the SelectSkin state: a panel per cat, OK back home, and the shop.
class SkinSelectScreen : public engine::Component, public IBackPressListener {
 private:
  struct State {
    engine::Event<std::string, std::string> OnCatSkinSelected;
  };

 public:
  // The left and the right cat's skin names when the player confirms.
  static constexpr engine::Shared<&State::OnCatSkinSelected> OnCatSkinSelected{};

  // The whole screen on the UI hub's canvas (its own canvas when null), hidden until Show.
  static SkinSelectScreen* Build(engine::GameObject* canvasParent);

  engine::Ref<SkinPanel> leftPanel;
  engine::Ref<SkinPanel> rightPanel;
  engine::Ref<AnimatedUI> background;
  engine::Ref<AnimatedUI> btnOK;
  engine::Ref<AnimatedUI> btnShop;
  // The screen's window; without one the screen's object is switched on and off.
  engine::Ref<engine::UIWindow> window;

  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void Show();
  void JustHide();
  void HideAndChangeToHome();
  void OnSaveClick();
  void OnShopClick();
  bool OnBackPress() override;
  bool IsShown() const;
};

// The home menu's button to the skin picker.
class SelectSkinBtn : public engine::Component {
 public:
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::UIWindow> skinWindow;
  engine::Ref<engine::UIWindow> ownWindow;
  engine::Ref<SkinPanel> leftSkinPanel;
  engine::Ref<SkinPanel> rightSkinPanel;

  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void OnClicked();
};

// The home menu's skin button (icon "Sprites/UI/Icons/Skin") under parent, opening the screen;
// menuWindow, when given, is the menu window it turns off.
SelectSkinBtn* BuildSelectSkinButton(engine::GameObject* parent, SkinSelectScreen* screen,
                                     engine::UIWindow* menuWindow = nullptr);
