#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/SpriteGeometry.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;
class Text;

// Picks one of its options. A tap opens the option list below it over a full-screen blocker; a
// tap on an option chooses it, a tap anywhere else closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    SpriteRegion image;
  };
  // Fills a freshly made list item (a Button with a child Text "Label" and Image "Icon").
  using ItemDecorator = std::function<void(GameObject& item, int index, const OptionData& option)>;

  void OnDisable() override;
  void OnDestroy() override;

  std::vector<OptionData> options;
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& more);
  void ClearOptions();

  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  Event<int> onValueChanged;

  // Where the chosen option is shown.
  Text* captionText() const { return captionText_.Get(); }
  void SetCaptionText(Text* t);
  Image* captionImage() const { return captionImage_.Get(); }
  void SetCaptionImage(Image* i);
  void RefreshShownValue();

  // Height of one list item (the template's height) and of the whole list at most, canvas units.
  float itemHeight = 100.0f;
  float maxListHeight = 600.0f;
  int itemFontSize = 36;
  ItemDecorator decorateItem;

  bool IsExpanded() const { return static_cast<bool>(list_); }
  void Show();
  void Hide();
  // The open list (null when closed) and its item objects.
  GameObject* list() const { return list_.Get(); }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  void Set(int v, bool notify);

  int value_ = 0;
  Ref<Text> captionText_;
  Ref<Image> captionImage_;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace engine
