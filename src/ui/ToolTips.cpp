/*
 * Fills and places a reward bubble in screen pixels. Show checks that the target is near enough to
 * the visible width, then sets the texts, then moves the bubble to the target and shifts its label
 * back inside the screen. The arrow stays on the target while the label slides, so the two can
 * part near an edge. BuildToolTips creates the objects and fills the references that these steps
 * read; an unset reference skips its own step.
 */
#include "ui/ToolTips.h"

#include <algorithm>
#include <string>

#include "economy/ShopItemData.h"
#include "economy/ThemeManager.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameSystem.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace {

namespace kit = popupkit;

// The tag of an item that is not random; empty for a kind the track never gives.
std::string NewItemTag(ListItemType type) {
  switch (type) {
    case ListItemType::Song: return "new_song";
    case ListItemType::Character: return "new_cat";
    case ListItemType::Food: return "new_food";
    case ListItemType::Theme: return "new_theme";
    // The empty result is what makes SetNameAndTagRewardPopup log an error and leave the tag text
    // alone.
    default: return {};
  }
}

// A random theme has no tag here, so it takes the same empty, logged path as an unknown kind.
std::string RandomItemTag(ListItemType type) {
  switch (type) {
    case ListItemType::Song: return "random_song";
    case ListItemType::Food: return "random_food";
    case ListItemType::Character: return "random_cat";
    default: return {};
  }
}

void SetObjectActive(const engine::Ref<LocalizedText>& text, bool on) {
  if (LocalizedText* t = text.Get()) t->gameObject()->SetActive(on);
}

}  // namespace

void ToolTips::Show(ProgressState state, const RewardMilestone& reward, const engine::RectTransform* target,
                    std::function<void()>, std::function<void()>) {
  if (!target) {
    GameSystem::Log("ToolTips: no target to show over", LogLevel::Error);
    return;
  }
  const float screenWidth = static_cast<float>(engine::Screen::width());
  const engine::Vector3 at = target->position();
  const float width = target->width() * target->localScale().x;
  const engine::RectTransform* arrow = _arrow.Get();
  // The closest the arrow's centre may come to a side of the screen: half the arrow plus the
  // margin. An arrow 60 wide gives 30 + 20 = 50.
  const float alignment = (arrow ? arrow->width() : 0.0f) / 2 + kEdgeMargin;
  if (IsArrowOutOfScreen(at.x, width, screenWidth, alignment)) {
    Hide();
    return;
  }
  SetNameAndTagRewardPopup(state, reward);
  SetBubbleSizeAndArrowPos(screenWidth, at, alignment);
}

bool ToolTips::IsArrowOutOfScreen(float posArrowX, float widthSelectShowName, float screenWidth, float alignment) {
  // The target counts as out when its near edge has passed the arrow's limit. With a screen of
  // 1080, a target 200 wide and an alignment of 50, that means a centre below -50 or above 1130.
  const float half = widthSelectShowName / 2;
  return posArrowX + half < alignment || posArrowX - half > screenWidth - alignment;
}

void ToolTips::SetNameAndTagRewardPopup(ProgressState state, const RewardMilestone& reward) {
  // Switched off first, so a random reward shows its tag without a name; the cases that want the
  // name turn it back on.
  SetObjectActive(_txtNameReward, false);
  std::string tag;
  switch (state) {
    case ProgressState::UnAvailable:
      if (reward.isRandom) {
        tag = RandomItemTag(reward.itemType);
        break;
      }
      SetObjectActive(_txtNameReward, true);
      if (reward.itemType == ListItemType::Theme) {
        // A theme that cannot be found is logged, but the name stays visible and the tag is still
        // set below.
        const ThemeManager::ThemePtr theme = ThemeManager::GetThemeDataById(reward.id);
        if (!theme) {
          GameSystem::Log("ToolTips: no theme " + reward.id, LogLevel::Error);
        } else if (LocalizedText* name = _txtNameReward.Get()) {
          name->ChangeTranslationKey(theme->localizedKey);
        }
      }
      tag = NewItemTag(reward.itemType);
      break;
    case ProgressState::Claimed:
      SetObjectActive(_txtNameReward, true);
      tag = NewItemTag(reward.itemType);
      break;
    case ProgressState::None:
    // These states have no bubble. Show still runs the placement afterwards, on an object that is
    // already switched off.
    case ProgressState::Available: gameObject()->SetActive(false); return;
  }
  // Returning here keeps the tag text from the previous call.
  if (tag.empty()) {
    GameSystem::Log(engine::Format("ToolTips: no tag for item type {0}", static_cast<int>(reward.itemType)),
                    LogLevel::Error);
    return;
  }
  if (LocalizedText* text = _txtTagReward.Get()) text->ChangeTranslationKey(tag);
}

void ToolTips::SetBubbleSizeAndArrowPos(float screenWidth, engine::Vector3 targetPosition, float alignment) {
  // A screen narrower than both margins keeps the bubble at the left margin.
  const float x = std::max(alignment, std::min(targetPosition.x, screenWidth - alignment));
  if (engine::GameObject* bubble = _bubbleShowNameReward.Get()) {
    bubble->transform().SetPosition({x, targetPosition.y, targetPosition.z});
  }
  const engine::RectTransform* expander = _expander.Get();
  // Half the panel's width, the room the label needs on both sides of the bubble's x.
  const float h = expander ? expander->width() / 2 : 0.0f;
  float offset = 0.0f;
  // Pushes the label inward until the panel's edge meets the screen's edge. With a panel 420 wide,
  // h is 210: at x = 100 the offset is 110, and at x = 1000 on a 1080 screen it is 1080 - 210 -
  // 1000 = -130. The comparison with half the screen lets at most one side correct, even when the
  // panel is wider than the screen.
  if (x < h && x < screenWidth / 2) {
    offset = h - x;
  } else if (screenWidth - x < h && x > screenWidth / 2) {
    offset = screenWidth - h - x;
  }
  if (engine::RectTransform* label = _bubbleLabel.Get())
    label->SetAnchoredPosition({offset, label->anchoredPosition().y});
  // The cover follows the target's height only; its x and z stay as they are.
  if (engine::GameObject* cover = _cover.Get()) {
    const engine::Vector3 p = cover->transform().position();
    cover->transform().SetPosition({p.x, targetPosition.y, p.z});
  }
}

ToolTips* BuildToolTips(engine::GameObject* parent) {
  auto* root = kit::Stretched("ToolTips", parent)->gameObject();
  auto* tips = root->AddComponent<ToolTips>();
  tips->popIn = false;
  auto* cover = kit::Stretched("Cover", root)->gameObject();
  tips->_cover = engine::Ref<engine::GameObject>(cover);
  // A zero-sized anchor point that is moved onto the target, so the arrow and label offsets below
  // are distances from the target's position: 70 up to the arrow, 170 up to the label.
  auto* bubble = kit::Rect("Bubble", root, {0, 0}, {0, 0}, {0, 0}, {0, 0})->gameObject();
  tips->_bubbleShowNameReward = engine::Ref<engine::GameObject>(bubble);
  tips->window = engine::Ref<engine::GameObject>(bubble);
  engine::Image* arrow = kit::Picture("Arrow", bubble, "UI/Icons/Arrow", {0, 70}, {60, 60});
  // The picture points right; the tooltip's arrow points down at the reward.
  arrow->gameObject()->transform().SetLocalRotation(-90.0f);
  tips->_arrow = engine::Ref<engine::RectTransform>(arrow->gameObject()->GetTransform<engine::RectTransform>());
  auto* label = kit::Rect("Label", bubble, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {420, 150});
  tips->_bubbleLabel = engine::Ref<engine::RectTransform>(label);
  // A child of the label, so it slides with the label's offset, and its width is what
  // SetBubbleSizeAndArrowPos measures.
  engine::Image* expander = kit::Picture("Expander", label->gameObject(), "UI/Panel", {0, 0}, {420, 150});
  tips->_expander = engine::Ref<engine::RectTransform>(expander->gameObject()->GetTransform<engine::RectTransform>());
  tips->_txtNameReward =
      engine::Ref<LocalizedText>(kit::Label("Name", label->gameObject(), {0, 28}, {380, 60}, 44, kit::kInk, true));
  tips->_txtTagReward =
      engine::Ref<LocalizedText>(kit::Label("Tag", label->gameObject(), {0, -30}, {380, 50}, 36, kit::kInk, false));
  root->SetActive(false);
  return tips;
}
