/*
 * Covers two helpers for trying out long notes: a generator that makes copies of a prefab and
 * falls at the configured note speed, and a bar that times how long a tagged note touches it. Both
 * are stepped with a fixed frame time, so distances and times can be worked out exactly.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefabs.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Text.h"
#include "shell/SettingManager.h"
#include "shell/tools/LongNoteTestRig.h"
#include "support/GameTest.h"

namespace {

class LongNoteTestRigTest : public testsupport::GameTest {};

TEST_F(LongNoteTestRigTest, TheCopiesFallTogetherAtTheNoteSpeed) {
  engine::Prefabs::Register("Test/LongNote",
                            [](engine::GameObject* parent) { return engine::GameObject::Create("LongNote", parent); });
  SettingManager::SetFloat(SettingManager::SettingName::MoveSpeed, 8.0f);
  auto* rig = engine::GameObject::Create("Rig");
  rig->transform().SetPosition({1, 10, 0});
  auto* generator = rig->AddComponent<LongNoteGenerator>();
  // The template and count have to be set before the first frame, in which the copies are made.
  generator->longNoteTemplate = "Test/LongNote";
  generator->longNoteCount = 2;
  host->Step();
  ASSERT_EQ(rig->transform().childCount(), 2);
  EXPECT_FLOAT_EQ(generator->moveSpeed, 8.0f);
  // Read after that first frame, so only the two steps below count: 2 x 0.25 s x 8 = 4 units.
  const float before = rig->transform().position().y;
  host->SetDeltaTime(0.25);
  host->Step(2);
  EXPECT_NEAR(rig->transform().position().y, before - 4.0f, 1e-4f);
  // The copy hangs under the rig and falls the same distance, so it is not moved a second time by
  // itself.
  EXPECT_NEAR(rig->transform().GetChild(1)->position().y, before - 4.0f, 1e-4f);
}

TEST_F(LongNoteTestRigTest, TheBarTimesHowLongANoteStaysOnIt) {
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<LongNoteTestBar>();
  auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
  bar->tmp = engine::Ref<engine::Text>(label);
  auto* note = engine::GameObject::Create("Note");
  note->SetTag("Eatable");
  auto* noteBox = note->AddComponent<engine::BoxCollider2D>();
  auto* other = engine::GameObject::Create("Cat")->AddComponent<engine::BoxCollider2D>();
  host->SetDeltaTime(0.25);
  host->Step();

  // Without the Eatable tag a touching object does not start the clock.
  bar->OnTriggerEnter2D(other);
  EXPECT_FALSE(bar->counting);
  engine::Log::Capture log;
  bar->OnTriggerEnter2D(noteBox);
  EXPECT_TRUE(log.Contains("start counting"));
  // Three frames of 0.25 s give 0.75 s, shown with two decimals.
  host->Step(3);
  EXPECT_FLOAT_EQ(bar->timeSinceCounting, 0.75f);
  EXPECT_EQ(label->text(), "0.75");
  bar->OnTriggerExit2D(noteBox);
  EXPECT_FALSE(bar->counting);
  // The time is logged before it is set back to zero for the next note.
  EXPECT_TRUE(log.Contains("0.75"));
  EXPECT_EQ(bar->timeSinceCounting, 0.0f);
}

}  // namespace
