/*
 * Drives the sound settings panel through its rows, with a fake file picker in place of the real
 * backend. SetUp installs that picker and builds the sound manager before the panel wakes. Each
 * test then calls the rows' click handlers directly and reads the outcome from a row's texts and
 * the colour of its graphic. The fake answers inside the call itself, yet the tests step the host
 * a few frames before they read what a pick did.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/services/FilePickerService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "ui/SFXAudioSettings.h"
#include "ui/StateWidgets.h"

using SFX = GeneralSFXManager::SFX;

namespace {

// Answers every pick with the paths it holds and remembers what was asked for.
class FakePicker : public engine::FilePickerBackend {
 public:
  std::vector<std::string> answer;
  std::vector<std::vector<std::string>> asked;
  void PickFiles(const std::vector<std::string>& mimeTypes,
                 std::function<void(std::vector<std::string>)> done) override {
    // The request is recorded before the answer is given, so a pick that returns no paths still
    // counts as asked.
    asked.push_back(mimeTypes);
    done(answer);
  }
};

class SFXAudioSettingsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The service is handed the address of a fixture member, so TearDown clears the backend before
    // the fixture and its picker are destroyed.
    engine::FilePickerService::SetBackend(&picker);
    GeneralSFXManager::Build();
    // The rows exist before the panel wakes, as the scene holds them.
    auto* root = engine::GameObject::CreateWith<engine::RectTransform>("Panel");
    root->SetActive(false);
    for (SFX sfx : {SFX::ShopAmbient, SFX::ThemeOpen, SFX::HomeBG1}) rows.push_back(Row(root, sfx));
    panel = root->AddComponent<SFXAudioSettings>();
    // The root is still inactive here, so the list is complete by the time SetActive(true) wakes
    // the panel.
    for (LoadSFXItemView* row : rows) panel->items.emplace_back(row);
    root->SetActive(true);
  }
  void TearDown() override {
    engine::FilePickerService::SetBackend(nullptr);
    GameTest::TearDown();
  }

  static LoadSFXItemView* Row(engine::GameObject* parent, SFX sfx) {
    auto* object = engine::GameObject::CreateWith<engine::RectTransform>("Row", parent);
    auto* row = object->AddComponent<LoadSFXItemView>();
    row->sfx = sfx;
    auto text = [object](const char* name) {
      return engine::Ref<engine::Text>(
          engine::GameObject::CreateWith<engine::RectTransform>(name, object)->AddComponent<engine::Text>());
    };
    row->varName = text("VarName");
    row->status = text("Status");
    auto* image = object->AddComponent<engine::Image>();
    auto* state = object->AddComponent<ColorState>();
    state->graphic = engine::Ref<engine::Graphic>(image);
    state->colorActive = engine::Color::FromRgb(0x00FF00);
    state->colorInActive = engine::Color::FromRgb(0x808080);
    row->colorStates.emplace_back(state);
    return row;
  }
  bool Selected(LoadSFXItemView* row) {
    // Selection is read back from the paint: Row gives the state 0x00FF00 for active and 0x808080
    // for inactive, so green means selected.
    return row->colorStates.front()->graphic->color() == engine::Color::FromRgb(0x00FF00);
  }

  FakePicker picker;
  std::vector<LoadSFXItemView*> rows;
  SFXAudioSettings* panel = nullptr;
};

TEST_F(SFXAudioSettingsTest, RowsShowTheirSoundsNameAndClickingOneSelectsOnlyIt) {
  EXPECT_EQ(rows[0]->varName->text(), "ShopAmbient");
  EXPECT_EQ(rows[1]->varName->text(), "ThemeOpen");
  rows[1]->OnClick();
  EXPECT_FALSE(Selected(rows[0]));
  EXPECT_TRUE(Selected(rows[1]));
  EXPECT_FALSE(Selected(rows[2]));
  rows[2]->OnClick();
  EXPECT_FALSE(Selected(rows[1]));
  EXPECT_TRUE(Selected(rows[2]));
}

TEST_F(SFXAudioSettingsTest, APickedFileNamesTheRowAndACancelledPickChangesNothing) {
  rows[0]->status->SetText("default");
  // An empty list of paths stands for a pick the user cancelled.
  picker.answer = {};
  rows[0]->OnLoadButtonClick();
  host->Step(3);
  ASSERT_EQ(picker.asked.size(), 1u);
  EXPECT_EQ(picker.asked.front(), std::vector<std::string>{"audio/mpeg"});
  EXPECT_EQ(rows[0]->status->text(), "default");
  // The load button must not act as a click on the row, so the row stays unselected.
  EXPECT_FALSE(Selected(rows[0]));

  // Just the last part of the path reaches the row, with its space and extension kept:
  // ".../music/my song.mp3" becomes "my song.mp3".
  picker.answer = {data.path() + "/music/my song.mp3"};
  rows[0]->OnLoadButtonClick();
  host->Step(3);
  EXPECT_EQ(rows[0]->status->text(), "my song.mp3");
}

TEST_F(SFXAudioSettingsTest, ResettingARowOrEverySoundShowsDefault) {
  rows[0]->status->SetText("mine.mp3");
  rows[1]->status->SetText("other.mp3");
  rows[0]->OnResetButtonClick();
  EXPECT_EQ(rows[0]->status->text(), "default");
  EXPECT_EQ(rows[1]->status->text(), "other.mp3");
  // No handler of row 1 is called, so its text can change only if the manager's reset reaches the
  // rows, and it must do so without a frame passing.
  GeneralSFXManager::ResetAll();
  EXPECT_EQ(rows[1]->status->text(), "default");
}

}  // namespace
