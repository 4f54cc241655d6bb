/*
 * Checks how text messages about audio outputs become device records, change notifications and
 * analytics events. The tests call the detector's Android entry points directly with "name;type"
 * text, and a fake device supplies the output that is current at that moment. The detector then
 * passes changes on to the static manager, whose notifications the fixture counts. Messages also
 * start a delayed refresh, which is why several tests step simulated time.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/audio/AudioDeviceDesktop.h"
#include "shell/audio/AudioDeviceDetector.h"
#include "shell/audio/AudioDeviceManager.h"
#include "support/GameTest.h"

namespace {

// Stands in for the platform: answers a current output set by the test and counts the asks.
class FakeAudioDevice : public IAudioDevice {
 public:
  // Both pointers are borrowed from the fixture, so a test can change the current output after the
  // fake has been handed over.
  explicit FakeAudioDevice(std::string* current, int* asks) : current_(current), asks_(asks) {}
  void RegisterEvents() override {}
  AudioDeviceInfoPtr GetInfo() override {
    ++*asks_;
    return ParseStringInfo(*current_);
  }
  // Parsing goes to the desktop device, so the fake's texts follow the real rules and only the
  // source of the current output is faked.
  AudioDeviceInfoPtr ParseStringInfo(const std::string& text) override { return parser_.ParseStringInfo(text); }

 private:
  AudioDeviceDesktop parser_;
  std::string* current_;
  int* asks_;
};

class AudioDeviceTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Connect and disconnect events are sent only while this flag is set, so it must be on before
    // messages arrive.
    GameSystem::FirebaseAvailable = true;
    detector = AudioDeviceDetector::instance.Get();
    // The fake goes in before the manager is initialised. The tests expect one ask after one
    // message, so set-up itself must leave the counter at 0.
    detector->SetAudioDevice(std::make_unique<FakeAudioDevice>(&nativeCurrent, &asks));
    AudioDeviceManager::Initialize();
    AudioDeviceManager::OnAudioDeviceChanged.Add([this] { ++changes; });
  }
  AudioDeviceDetector* detector = nullptr;
  std::string nativeCurrent = "Speaker;TYPE_BUILTIN_SPEAKER";
  int asks = 0;
  int changes = 0;
};

TEST(AudioDeviceText, ParsesNameAndRawType) {
  struct Case {
    const char* text;
    bool parsed;
    AudioDeviceType type;
    const char* name;
  };
  // Text parses only with exactly one semicolon, so a name containing one is rejected. Types match
  // by case, hence lower-case "type_usb_headset" is Unknown. A built-in speaker takes the name
  // "Desktop" in place of its own, and a character outside the basic plane or a lone surrogate
  // becomes one "?".
  const Case cases[] = {
      {"Buds;TYPE_BLUETOOTH_A2DP", true, AudioDeviceType::Bluetooth, "Buds"},
      {"Cable;TYPE_USB_HEADSET", true, AudioDeviceType::Wire, "Cable"},
      {"Radio;TYPE_FM", true, AudioDeviceType::Wireless, "Radio"},
      {"Odd;TYPE_SOMETHING_NEW", true, AudioDeviceType::Unknown, "Odd"},
      {"Phone;TYPE_BUILTIN_SPEAKER", true, AudioDeviceType::Internal, "Desktop"},
      {"Bad;Name;TYPE_USB_HEADSET", false, AudioDeviceType::Unknown, ""},
      {"NoType", false, AudioDeviceType::Unknown, ""},
      {"", false, AudioDeviceType::Unknown, ""},
      {"Cat \xF0\x9F\x90\xB1 Buds;TYPE_BLE_HEADSET", true, AudioDeviceType::Bluetooth, "Cat ? Buds"},
      {"Lone \xED\xA0\x80 x;type_usb_headset", true, AudioDeviceType::Unknown, "Lone ? x"},
  };
  AudioDeviceDesktop adapter;
  for (const auto& c : cases) {
    auto info = adapter.ParseStringInfo(c.text);
    ASSERT_EQ(info != nullptr, c.parsed) << c.text;
    if (!info) continue;
    EXPECT_EQ(info->deviceType, c.type) << c.text;
    EXPECT_EQ(info->deviceName, c.name) << c.text;
  }
  // The six bytes are a high and a low surrogate encoded separately. They count as one pair and
  // give a single "?", not two.
  EXPECT_EQ(AudioDeviceDesktop::RemoveSurrogatePairs("\xED\xA0\x80\xED\xB0\x80!", "?"), "?!");
}

TEST_F(AudioDeviceTest, BuiltInSpeakerRaisesNothingButRefreshes) {
  int added = 0;
  detector->OnAudioDeviceAdded.Add([&](AudioDeviceInfoPtr) { ++added; });
  detector->OnAudioDeviceAddedAndroid("Name;TYPE_BUILTIN_SPEAKER");
  EXPECT_EQ(added, 0);
  // The ask happens while the message is handled, before time is stepped. The refresh follows
  // after its one-second delay, which 1.05 seconds just covers.
  EXPECT_EQ(asks, 1);
  host->StepSeconds(1.05);
  EXPECT_EQ(detector->refreshCount(), 1);
}

TEST_F(AudioDeviceTest, BurstOfMessagesEndsInOneRefreshASecondAfterTheLast) {
  detector->OnAudioDeviceAddedAndroid("A;TYPE_USB_HEADSET");
  host->StepSeconds(0.5);
  detector->OnAudioDeviceRemovedAndroid("bad;text;here");
  // Now at 1.4 seconds. A delay counted from the first message would have ended at 1.0, but the
  // second message at 0.5 moved it to 1.5, even though its text could not be parsed. The next
  // step, to 1.6, crosses that point.
  host->StepSeconds(0.9);
  EXPECT_EQ(detector->refreshCount(), 0);
  host->StepSeconds(0.2);
  EXPECT_EQ(detector->refreshCount(), 1);
  host->StepSeconds(2);
  EXPECT_EQ(detector->refreshCount(), 1);
  EXPECT_TRUE(host->log().Contains("[AudioDeviceInfo] cant parse param: bad;text;here"));
}

TEST_F(AudioDeviceTest, SameDeviceConnectedTwiceCountsOnce) {
  detector->OnAudioDeviceAddedAndroid("Buds;TYPE_BLUETOOTH_A2DP");
  detector->OnAudioDeviceAddedAndroid("Buds;TYPE_BLUETOOTH_A2DP");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(AnalyticsManager::sentCounts().at("extaudio_connect"), 1);
  // Same name, another type: another output.
  detector->OnAudioDeviceAddedAndroid("Buds;TYPE_USB_HEADSET");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(AnalyticsManager::lastParams("extaudio_connect").at("type"), "Wire");
  // The repeated connection was not counted, so this third message is number 2.
  EXPECT_EQ(AnalyticsManager::lastParams("extaudio_connect").at("int_accumulated_count"), "2");
}

TEST_F(AudioDeviceTest, UnpluggingMakesTheReportedOutputCurrent) {
  nativeCurrent = "Phones;TYPE_WIRED_HEADPHONES";
  detector->OnAudioDeviceAddedAndroid("Phones;TYPE_WIRED_HEADPHONES");
  ASSERT_EQ(changes, 1);
  // The current output has to change before the removal message, because handling that message
  // reads it to find the replacement.
  nativeCurrent = "Speaker;TYPE_BUILTIN_SPEAKER";
  detector->OnAudioDeviceRemovedAndroid("Phones;TYPE_WIRED_HEADPHONES");
  EXPECT_EQ(changes, 2);
  ASSERT_TRUE(AudioDeviceManager::currentDeviceInfo());
  EXPECT_EQ(AudioDeviceManager::currentDeviceInfo()->deviceType, AudioDeviceType::Internal);
  EXPECT_EQ(AnalyticsManager::lastParams("extaudio_disconnect").at("name"), "Phones");
  EXPECT_EQ(AudioDeviceManager::GetAudioDeviceParams(), "Internal.Desktop");
}

TEST_F(AudioDeviceTest, RemovalWithNothingReadableCurrentChangesNothing) {
  detector->OnAudioDeviceAddedAndroid("Buds;TYPE_BLUETOOTH_A2DP");
  nativeCurrent = "";
  detector->OnAudioDeviceRemovedAndroid("Buds;TYPE_BLUETOOTH_A2DP");
  EXPECT_EQ(changes, 1);
  // The stored device stays in place when no replacement can be read, while the parameter text
  // reports "None" for the same situation.
  EXPECT_EQ(AudioDeviceManager::currentDeviceInfo()->deviceName, "Buds");
  EXPECT_EQ(AudioDeviceManager::GetAudioDeviceParams(), "None");
}

TEST_F(AudioDeviceTest, AnalyticsWaitForTheServiceToBeAvailable) {
  GameSystem::FirebaseAvailable = false;
  detector->OnAudioDeviceAddedAndroid("Buds;TYPE_BLUETOOTH_A2DP");
  // The change is still announced; just the analytics event is held back.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(AnalyticsManager::sentCounts().count("extaudio_connect"), 0u);
}

}  // namespace
