#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "services/SurveyData.h"

namespace engine {
class Button;
class Graphic;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class AnimatedUI;
class ColorState;

// One answer button of a survey page: its text over a background, both coloured by state (0 normal,
// 1 chosen).
class SurveyOptionUI : public engine::Component {
 public:
  engine::Ref<engine::Text> optionText;
  engine::Ref<engine::Image> background;
  engine::Ref<ColorState> colorStateBG;
  engine::Ref<ColorState> colorStateText;
  engine::Ref<engine::Button> button;
  SurveyOption data;
  std::function<void(SurveyOptionUI*)> onOptionClick;

  void InitOption(const SurveyOption& option, std::function<void(SurveyOptionUI*)> onClick);
  void OptionClick();
  void SetDisabled();
  void ResetButton();
  bool interactable() const;
  bool WantsUpdate() const override { return false; }

  // A button with its text and state colours under the parent.
  static SurveyOptionUI* Build(engine::GameObject* parent, const std::string& name);
};

// A like button of three states for music-type choices: not chosen, liked (one mark), loved (two).
class SurveyMusicTypeButton : public engine::Component {
 public:
  enum class UIMode { NotSelected = 0, Like = 1, Love = 2 };

  UIMode uiMode = UIMode::NotSelected;
  engine::Ref<engine::GameObject> like1;
  engine::Ref<engine::GameObject> like2;

  void Awake() override { SetUIMode(UIMode::NotSelected); }
  void SetUIMode(UIMode mode);
  void OnUIclicked();
  bool WantsUpdate() const override { return false; }
};

// The survey's page view: the special title and description of the fixed pages, or the question's
// title with one button per answer and the skip button.
class SurveyPageUI : public SurveyPageView {
 public:
  engine::Ref<engine::Text> specialTitle;
  engine::Ref<engine::Text> specialDescription;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::RectTransform> optionParent;
  engine::Ref<engine::RectTransform> optionGroup;
  std::vector<engine::Ref<AnimatedUI>> animatedUIs;
  engine::Ref<SurveyOptionUI> skipOptionUI;
  SurveyOption skipOption;
  float pageDelay = 0.5f;
  float itemSize = 170.0f;
  float itemSpacing = 50.0f;
  float padding = 600.0f;
  std::vector<engine::Ref<SurveyOptionUI>> listOptionUI;

  void Awake() override;
  void InitPageUI(const SurveyPageData& page) override;
  void StartPage() override;
  // The option group's height for a number of answers.
  float GroupHeight(int options) const;
  const SurveyPageData* pageData() const { return hasPage_ ? &pageData_ : nullptr; }
  bool WantsUpdate() const override { return false; }

  // The survey screen under the parent: full-screen, hidden until a survey starts.
  static SurveyPageUI* Build(engine::GameObject* parent);

 private:
  void DisableAll();
  void ReportOption(const SurveyOption& option);
  void EndAfter(float seconds, std::string key, std::string value);

  SurveyPageData pageData_{std::nullopt, "", "", false, false, 2.0f, false};
  bool hasPage_ = false;
  // Raised when a page starts; a report of an earlier page is ignored.
  int pageRun_ = 0;
  bool reported_ = false;
};
