#pragma once

namespace engine {
class GameObject;
}
class CharacterItemView;
class ShopItemShelfView;
class ShopItemView;

// The shop cells' and shelf rows' looks, built from the UI kit's pictures: the templates the
// shop's lists and the item pages make their cells and rows from.
namespace shopcells {

// Sizes in layout units on the 1080-wide reference canvas.
constexpr float kCellWidth = 320.0f;
constexpr float kCellHeight = 430.0f;
constexpr float kThemeCellWidth = 420.0f;
constexpr float kThemeCellHeight = 560.0f;
constexpr float kShelfWidth = 1040.0f;
// A row: the cells standing on a wooden plank.
constexpr float kShelfHeight = kCellHeight + 40.0f;
constexpr float kThemeShelfHeight = kThemeCellHeight + 40.0f;

// A cat's cell: the cat animated on a canvas skeleton, its still and locked pictures, shadow,
// name, unlock button with icon and label, lock icon, selected mark, badge and spinner.
CharacterItemView* BuildCharacterItemCell(engine::GameObject* parent);
// A food's cell: its dish, name and the same buttons and marks.
ShopItemView* BuildFoodItemCell(engine::GameObject* parent);
// A theme's cell: a tall preview of the room with the same buttons and marks.
ShopItemView* BuildThemeItemCell(engine::GameObject* parent);
// An ordinary shelf row of cellsPerRow cells (cats, foods or themes) on a wooden plank, with
// the three cell templates set. Theme rows are taller, to fit the theme cells.
ShopItemShelfView* BuildShopShelfRow(engine::GameObject* parent, int cellsPerRow = 3, bool themeRow = false);

}  // namespace shopcells
