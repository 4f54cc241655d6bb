#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {
class GameObject;
class RectTransform;
class Routine;
class ScrollRect;
}  // namespace engine
class ColorState;
class TabButton;

// The song categories that have their own icon; the member names are the category names.
enum class CategorySong { Wexocats = 0, Instrumental = 1, Test = 2 };

std::string ToText(CategorySong category);

// The icon of one song category.
struct SongCategorySongImageControl {
  CategorySong categorySong = CategorySong::Wexocats;
  engine::SpriteRegion imgActive;
};

// The song list's category bar: one tab per category of the song catalogue, built from a template
// inside a horizontal scroll view. The tester categories are hidden unless admin mode is on.
class TapButtonCategoryManager : public engine::Component {
 public:
  static inline const std::string CATEGORY_TUTORIAL = "Tutorial";

  std::vector<engine::Ref<TabButton>> listButtonsCategory;
  float sizeNormal = 126.0f;
  float sizeActive = 144.0f;
  // Scene data: builds one tab (with its TabButton) under the given parent.
  engine::Prefabs::Builder templateTab;
  engine::Ref<engine::ScrollRect> scrollRect;
  std::vector<engine::Ref<ColorState>> colorStateObjects;
  std::vector<SongCategorySongImageControl> listImageCategorySong;
  // The widest the bar may grow.
  engine::Ref<engine::RectTransform> fullSizeRect;
  // The scroll view's content, parent of the tabs.
  engine::Ref<engine::RectTransform> contentScrollView;
  std::vector<std::string> listCategories;
  // The tester categories (test, local and tutorial songs).
  std::vector<std::string> advancedCategories;
  // The selected category's name.
  engine::Event<std::string> OnSelectedChange;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Rebuilds every tab, unselected, from the catalogue's categories.
  bool ReloadCategories();
  // An empty name means the category of the last selected song, else the default category.
  void SelectButton(const std::string& categoryName);
  void UpdateCategoriesVisibility(bool isAdmin);
  void CheckEnableScrolling();
  bool IsDataChanged(const std::vector<std::string>& categories) const;
  bool IsAdvancedCategory(const std::string& category) const;

 private:
  void OnTabSelected(TabButton* tab);
  void ScrollTo(const std::string& category);
  void SetIcon(TabButton& tab) const;
  engine::Routine FitWidthNextFrame();
  void FitWidth();
  void RemoveTabs();
};

// A working category bar from the built-in UI pictures, stretched across parent: a scroll view
// with a horizontal row of tabs (label, icon, badge, two-state sprites and colours). The bar may
// grow to the parent's width.
TapButtonCategoryManager* BuildSongCategoryBar(engine::GameObject* parent, float height = 160.0f);
// The width of each tab that bar builds.
inline constexpr float kSongCategoryTabWidth = 440.0f;
