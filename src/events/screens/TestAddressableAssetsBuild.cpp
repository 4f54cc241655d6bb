/*
 * Builds the tester panel as a column of widgets, stepping a running y downwards from 480, and
 * stores the inputs, dropdown, toggle, status line and holder in the component's fields. The
 * component is added to the root before those widgets exist, so its fields fill up as the rows are
 * made. Both buttons reach the panel through a Ref captured by value.
 */
#include "engine/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "events/screens/TestAddressableAssets.h"
#include "ui/PopupWidgets.h"
#include "ui/TesterWidgets.h"

namespace kit = popupkit;

TestAddressableAssets* TestAddressableAssets::Build(engine::GameObject* parent) {
  auto* rect = kit::Rect("TestAddressableAssets", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1400});
  kit::Fill(rect, kit::kCream, "UI/Panel");
  engine::GameObject* root = rect->gameObject();
  // The fields are set before the panel starts, which fills the inputs.
  auto* panel = root->AddComponent<TestAddressableAssets>();
  // Clicks come after Build has returned, so the button handlers hold this Ref and test Get() for
  // null each time instead of keeping the raw pointer.
  engine::Ref<TestAddressableAssets> self(panel);
  testerkit::Label(root, "Title", "Content bundle test", {0, 620}, {900, 80}, 52, engine::TextAlign::Center, true);

  const float labelX = -340;
  const float inputX = 140;
  float y = 480;
  // Lowers y after placing a label and its input, so the order of the calls is the order on
  // screen: y is 480, 350 and 220, which leaves 90 for the source row.
  auto row = [&](const std::string& name, const std::string& caption) {
    testerkit::Label(root, name + "Label", caption, {labelX, y}, {270, 70}, 34);
    engine::InputField* field = testerkit::Input(root, name, {inputX, y}, {600, 96});
    y -= 130;
    return engine::Ref<engine::InputField>(field);
  };
  panel->urlInput = row("Url", "Name or address");
  panel->hashInput = row("Hash", "Hash");
  panel->crcInput = row("Crc", "CRC");

  testerkit::Label(root, "SourceLabel", "Source", {labelX, y}, {270, 70}, 34);
  engine::Image* box = kit::Picture("Source", root, "UI/Panel", {inputX, y}, {600, 96});
  box->SetRaycastTarget(true);
  engine::Text* caption = testerkit::Label(box->gameObject(), "Label", "", {0, 0}, {560, 70}, 38);
  auto* dropdown = box->gameObject()->AddComponent<engine::Dropdown>();
  dropdown->SetTargetGraphic(box);
  dropdown->SetCaptionText(caption);
  // The options stand in the order of the Source enum, so position 0, 1 or 2 equals the enum
  // value.
  dropdown->AddOptions({"Content bundle", "Addressable key", "Nothing"});
  dropdown->RefreshShownValue();
  panel->dropdown = engine::Ref<engine::Dropdown>(dropdown);
  y -= 130;

  testerkit::Label(root, "FromFileLabel", "From the streaming folder", {labelX + 120, y}, {540, 70}, 38);
  panel->toggle = engine::Ref<engine::Toggle>(testerkit::Switch(root, "FromFile", {inputX + 240, y}));
  y -= 140;

  testerkit::Button(root, "ButtonLoad", "Load", {-220, y}, {380, 110}, [self] {
    if (TestAddressableAssets* p = self.Get()) p->LoadAssetBundle();
  });
  testerkit::Button(root, "ButtonClearCache", "Clear cache", {220, y}, {380, 110}, [self] {
    if (TestAddressableAssets* p = self.Get()) p->ClearCache();
  });
  y -= 120;
  panel->status = engine::Ref<engine::Text>(
      testerkit::Label(root, "Status", "", {0, y}, {900, 70}, 38, engine::TextAlign::Center, false));
  auto* holder = kit::Rect("Holder", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -500}, {900, 300});
  panel->holder = engine::Ref<engine::GameObject>(holder->gameObject());
  return panel;
}
