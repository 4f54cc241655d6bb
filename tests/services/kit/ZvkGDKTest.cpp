/*
 * Drives the kit from configuration and adapter registration through start-up to the ready state,
 * then checks its registry, logging and pause handling. A typical test sets a configuration,
 * registers adapters that answer in a scripted way, adds the component and steps frames until the
 * kit reports ready. The configuration and the adapter list are static state, so order matters:
 * registration needs a configuration and is refused once the kit is ready. The journal, shared
 * with the adapters by pointer, records which ones started and when.
 */
#include "services/kit/ZvkGDK.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/services/DeviceInfo.h"
#include "engine/storage/Paths.h"
#include "services/kit/Adapter.h"
#include "services/kit/Analytics.h"
#include "services/kit/KitTestAdapter.h"
#include "services/kit/Logging.h"
#include "services/kit/UserProfile.h"
#include "support/GameTest.h"
#include "support/TempFolder.h"

using kittest::Journal;
using kittest::TestAdapter;
using Answer = TestAdapter::Answer;

namespace {

class ZvkGDKTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::DeviceInfo::SetUniqueIdentifier("0123456789abcdef0123456789abcdef");
  }
  // Call this before registering adapters, because registration without a configuration logs an
  // error and drops the adapter. An empty order list is valid and leaves the adapters unlisted.
  void UseConfig(std::vector<InitOrder> orders, KitLogLevel level = KitLogLevel::Verbose) {
    ZvkGDK::SetConfig(kittest::MakeConfig(std::move(orders), level));
  }
  ZvkGDK* AddKit(bool autoInit = true) { return engine::GameObject::Create("ZvkGDK")->AddComponent<ZvkGDK>(autoInit); }
  // A build without the kit's configuration asset.
  void HideBuiltInResources() {
    // Both steps are needed: the empty folder leaves nothing to load, and the null drops a
    // configuration that was set directly.
    engine::Paths::SetAssetsPath(noAssets.path());
    ZvkGDK::SetConfig(nullptr);
  }
  // The assets path is static and outlives the fixture, so without this reset one test's folder
  // would stay in force for the tests after it.
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }
  // Returns false when the frames run out, so callers assert on it before reading results. At 60
  // frames a second the default allows about 33 seconds.
  bool StepUntilReady(int maxFrames = 2000) {
    return host->StepUntil([] { return ZvkGDK::isReady(); }, maxFrames);
  }
  // Entries at the same index of started and startedAt belong to the same adapter. It is a fixture
  // member, so it is still alive while TearDown runs.
  Journal journal;
  ::TempFolder noAssets;
};

TEST_F(ZvkGDKTest, StartsAdaptersInConfiguredOrderWithUnlistedFirst) {
  // The list and the registrations below are both in the order Two, One, so the expected result
  // can come only from sorting by the order numbers, with the unlisted id placed ahead of 1.
  UseConfig({{"Two", 2}, {"One", 1}});
  kittest::RegisterTest("Two", Answer::Ready, &journal);
  kittest::RegisterTest("One", Answer::Ready, &journal);
  kittest::RegisterTest("Unlisted", Answer::Ready, &journal);
  AddKit();
  ASSERT_TRUE(StepUntilReady());
  EXPECT_EQ(journal.started, (std::vector<std::string>{"Unlisted", "One", "Two"}));
  for (const char* id : {"Unlisted", "One", "Two"}) {
    const AdapterInfo* info = ZvkGDK::GetAdapterInfo(id);
    ASSERT_NE(info, nullptr) << id;
    EXPECT_TRUE(info->isReady) << id;
  }
  EXPECT_TRUE(ZvkGDK::Analytics::isInitialized());
}

TEST_F(ZvkGDKTest, SilentAdapterTimesOutAfterOneRealSecondEvenAtTimeScaleZero) {
  UseConfig({{"Silent", 1}, {"Next", 2}});
  kittest::RegisterTest("Silent", Answer::Never, &journal);
  kittest::RegisterTest("Next", Answer::Ready, &journal);
  // Scaled time stands still from here on, so a timeout counted in scaled time would not end and
  // the 600-frame limit would fail the test.
  engine::Time::SetTimeScale(0.0f);
  engine::Log::Capture log;
  AddKit();
  ASSERT_TRUE(StepUntilReady(600));
  // This has to be an assertion that stops the test, because the next line indexes two entries.
  ASSERT_EQ(journal.started, (std::vector<std::string>{"Silent", "Next"}));
  const double gap = journal.startedAt[1] - journal.startedAt[0];
  EXPECT_GE(gap, 1.0);
  // The slack is four frames, so the second adapter must start between 1.0 and about 1.067 seconds
  // after the silent one.
  EXPECT_LE(gap, 1.0 + 4.0 / 60.0);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "ZvkGDK Silent init time out: 1"));
  EXPECT_FALSE(ZvkGDK::GetAdapterInfo("Silent")->isReady);
  EXPECT_TRUE(ZvkGDK::GetAdapterInfo("Next")->isReady);
  EXPECT_TRUE(log.Contains("[FAIL] Silent (adapter v1.0)"));
  EXPECT_TRUE(log.Contains("[OK] Next (adapter v1.0)"));
}

TEST_F(ZvkGDKTest, AdapterWhoseInitThrowsIsFailedAndKitStillBecomesReady) {
  UseConfig({});
  kittest::RegisterTest("Boom", Answer::Throw, &journal);
  kittest::RegisterTest("Fine", Answer::Ready, &journal);
  engine::Log::Capture log;
  AddKit();
  ASSERT_TRUE(StepUntilReady());
  // With no configured order the adapters keep their registration order, so the front one is Boom.
  auto* boom = Adapter::listAdapters.front().get();
  EXPECT_EQ(boom->status, Status::Failed);
  EXPECT_FALSE(ZvkGDK::GetAdapterInfo("Boom")->isReady);
  EXPECT_TRUE(ZvkGDK::GetAdapterInfo("Fine")->isReady);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "sdk exploded"));
}

TEST_F(ZvkGDKTest, FailingAdapterIsAnnouncedFailAtOnce) {
  UseConfig({});
  kittest::RegisterTest("Nope", Answer::Fail, &journal);
  AddKit();
  // Profile wait and one frame per adapter; far below the one-second limit.
  const double before = engine::Time::realtimeSinceStartup();
  ASSERT_TRUE(StepUntilReady());
  // A kit that ignored the failure answer would wait out the timeout and measure at least 1.0
  // here, so 0.9 tells the two apart.
  EXPECT_LT(engine::Time::realtimeSinceStartup() - before, 0.9);
  EXPECT_FALSE(ZvkGDK::GetAdapterInfo("Nope")->isReady);
}

TEST_F(ZvkGDKTest, RegisterWithoutConfigurationNeverCallsTheFactory) {
  HideBuiltInResources();
  ASSERT_EQ(ZvkGDK::Config(), nullptr);
  engine::Log::Capture log;
  // The flag shows that the factory itself was not run, which an empty adapter list alone would
  // not prove.
  bool called = false;
  Adapter::Register<TestAdapter>([&](const std::shared_ptr<const ConfigAsset>&) {
    called = true;
    return std::make_unique<TestAdapter>("X", Answer::Ready, &journal);
  });
  EXPECT_FALSE(called);
  EXPECT_TRUE(Adapter::listAdapters.empty());
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "ZvkGDKConfig not found in Resources!"));
}

TEST_F(ZvkGDKTest, MissingConfigurationStopsStartUp) {
  HideBuiltInResources();
  engine::Log::Capture log;
  AddKit();
  // Two seconds of frames is longer than one adapter timeout, so a start-up that was merely slow
  // would have shown itself by then.
  host->Step(120);
  EXPECT_FALSE(ZvkGDK::isReady());
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "[ZvkGDK] ZvkGDKConfig not found in Resources!"));
}

TEST_F(ZvkGDKTest, LateRegistrationIsIgnoredAndLoggedOnce) {
  UseConfig({});
  AddKit();
  ASSERT_TRUE(StepUntilReady());
  // Capturing starts after the kit is ready, so the count covers just the two late registrations.
  // Both produce the same text, and a count of 1 shows that the repeat was suppressed.
  engine::Log::Capture log;
  kittest::RegisterTest("Late", Answer::Ready, &journal);
  kittest::RegisterTest("Late", Answer::Ready, &journal);
  EXPECT_TRUE(Adapter::listAdapters.empty());
  EXPECT_EQ(log.Count("RegisterAdapter - Invalid status: Ready"), 1);
}

TEST_F(ZvkGDKTest, WithNoAdapterReadyCallbacksRunOnceAndLateOnesAtOnce) {
  UseConfig({});
  int early = 0;
  int late = 0;
  ZvkGDK::SetOnReadyCallback([&] { ++early; });
  AddKit();
  ASSERT_TRUE(StepUntilReady());
  // The extra frames would expose a callback that is run again on later updates.
  host->Step(5);
  EXPECT_EQ(early, 1);
  // No frame is stepped before the check, so the callback must run inside this call.
  ZvkGDK::SetOnReadyCallback([&] { ++late; });
  EXPECT_EQ(late, 1);
}

TEST_F(ZvkGDKTest, SecondComponentIsDestroyed) {
  UseConfig({});
  ZvkGDK* first = AddKit();
  engine::Log::Capture log;
  AddKit();
  // The frame gives a destroy that is deferred to the end of the frame time to complete before the
  // components are counted.
  host->Step();
  EXPECT_EQ(ZvkGDK::instance(), first);
  EXPECT_TRUE(log.Contains("multiple instance found!"));
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<ZvkGDK>().size(), 1u);
}

TEST_F(ZvkGDKTest, WithoutAutoInitWaitsAndWarnsUntilManualInit) {
  UseConfig({});
  engine::Log::Capture log;
  AddKit(false);
  // At 60 frames a second this is about 16.7 seconds, which passes the 10 and 15 second marks.
  // Each warning must appear exactly once, not on each frame after its mark.
  host->Step(1000);
  EXPECT_FALSE(ZvkGDK::isReady());
  EXPECT_EQ(log.Count("Waiting for manual Init() call (~ 10s passed!)"), 1);
  EXPECT_EQ(log.Count("Waiting for manual Init() call (~ 15s passed!)"), 1);
  bool ready = false;
  ZvkGDK::Init([&] { ready = true; });
  ASSERT_TRUE(StepUntilReady());
  EXPECT_TRUE(ready);
}

TEST_F(ZvkGDKTest, PauseAndFocusAdapterHearsPauseOnlyAndFrameListenersRunWhenReady) {
  UseConfig({});
  kittest::RegisterTest<kittest::PauseFocusAdapter>("PF", Answer::Ready, &journal);
  kittest::RegisterTest<kittest::FrameAdapter>("Frames", Answer::Ready, &journal);
  AddKit();
  ASSERT_TRUE(StepUntilReady());
  auto* pf = Adapter::Find<kittest::PauseFocusAdapter>();
  auto* frames = Adapter::Find<kittest::FrameAdapter>();
  ASSERT_NE(pf, nullptr);
  ASSERT_NE(frames, nullptr);
  host->SetPause(true);
  // Focus is lost between pause and resume, so a forwarded focus event would add an entry between
  // the two expected ones.
  host->SetFocus(false);
  host->SetPause(false);
  EXPECT_EQ(pf->log, (std::vector<std::string>{"pause", "resume"}));
  // Frames may already have been counted during start-up, so the test compares the difference and
  // not the total.
  const int before = frames->frames;
  host->Step(3);
  EXPECT_EQ(frames->frames, before + 3);
}

TEST_F(ZvkGDKTest, RegistryLooksUpByTypeAndReadsConfigurations) {
  // The component is not added here: the lookups work on registered adapters before start-up.
  UseConfig({});
  kittest::RegisterTest("A", Answer::Ready, &journal);
  kittest::RegisterTest("B", Answer::Ready, &journal);
  kittest::RegisterTest<kittest::FrameAdapter>("C", Answer::Ready, &journal);
  engine::Log::Capture log;
  // The count of 3 includes the FrameAdapter, so lookup by type also matches derived classes. That
  // is also why asking for a single TestAdapter fails while asking for a single FrameAdapter
  // succeeds.
  EXPECT_EQ(Adapter::FindAll<TestAdapter>().size(), 3u);
  EXPECT_EQ(Adapter::GetSingleAdapter<TestAdapter>(), nullptr);
  EXPECT_TRUE(
      log.Contains(engine::Log::Level::Error, "Multiple adapters detected. <TestAdapter> supports only one adapter!"));
  EXPECT_EQ(Adapter::GetSingleAdapter<kittest::FrameAdapter>()->adapterId, "C");
  EXPECT_EQ(Adapter::GetSingleAdapter<kittest::PauseFocusAdapter>(), nullptr);
  // The id is the type name without its "Adapter" ending. It need not match the id used at
  // registration: FrameAdapter gives "Frame" although this one was registered as "C".
  EXPECT_EQ(Adapter::GetId("IronSourceAdapter"), "IronSource");
  EXPECT_EQ(Adapter::GetId<kittest::FrameAdapter>(), "Frame");
  EXPECT_NE(Adapter::GetConfig<ConfigAsset>(), nullptr);

  AdapterContext* any = Adapter::Find<AdapterContext>();
  ASSERT_NE(any, nullptr);
  ASSERT_NE(any->GetAdapterConfig<kittest::OwnSettings>(), nullptr);
  // Settings can be fetched through their base type as well as their own. A type the adapter does
  // not hold gives null, as the next two checks show.
  EXPECT_EQ(any->GetAdapterConfig<kittest::BaseSettings>()->limit, 3);
  EXPECT_EQ(any->GetAdapterConfig<int>(), nullptr);
  EXPECT_EQ(any->GetAdapterApi<IOnFrameUpdate>(), nullptr);
}

TEST_F(ZvkGDKTest, LoggingFollowsTheKitsOwnLevel) {
  struct Case {
    KitLogLevel level;
    bool info, warning, error;
  };
  const Case cases[] = {{KitLogLevel::None, false, false, false},
                        {KitLogLevel::Error, false, false, true},
                        {KitLogLevel::Warning, false, true, true},
                        {KitLogLevel::Verbose, true, true, true}};
  for (const Case& c : cases) {
    UseConfig({}, c.level);
    // A new capture for each level keeps lines logged at one level from satisfying the checks of
    // the next.
    engine::Log::Capture log;
    Logging::Log("i-line");
    Logging::LogWarning("w-line");
    Logging::LogError("e-line");
    EXPECT_EQ(log.Contains(engine::Log::Level::Info, "ZvkGDK i-line"), c.info) << static_cast<int>(c.level);
    EXPECT_EQ(log.Contains(engine::Log::Level::Warning, "ZvkGDK w-line"), c.warning) << static_cast<int>(c.level);
    EXPECT_EQ(log.Contains(engine::Log::Level::Error, "ZvkGDK e-line"), c.error) << static_cast<int>(c.level);
  }
  // The loop ends on Verbose, so warnings pass the level filter here and a missing line can only
  // be due to the once rule.
  engine::Log::Capture log;
  Logging::LogWarningOnce("once-a");
  Logging::LogWarningOnce("once-a");
  // When a key is given, it decides what counts as a repeat: the second text differs but shares
  // the key "k", so it is dropped.
  Logging::LogWarningOnce("keyed-1", "k");
  Logging::LogWarningOnce("keyed-2", "k");
  EXPECT_EQ(log.Count("once-a"), 1);
  EXPECT_TRUE(log.Contains("keyed-1"));
  EXPECT_FALSE(log.Contains("keyed-2"));
}

TEST_F(ZvkGDKTest, AdapterInfoLookupWarnsOnBlankOrUnknownId) {
  UseConfig({});
  engine::Log::Capture log;
  // A blank id and an unknown id both return null but take different branches, each with its own
  // warning.
  EXPECT_EQ(ZvkGDK::GetAdapterInfo(" "), nullptr);
  EXPECT_EQ(ZvkGDK::GetAdapterInfo("Ghost"), nullptr);
  EXPECT_TRUE(log.Contains("Please provide Adapter ID to get the info."));
  EXPECT_TRUE(log.Contains("Adapter Ghost is not found."));
}

TEST_F(ZvkGDKTest, BuiltInConfigurationListsTheAdNetwork) {
  // The path comes from a build definition, so the test reads the configuration in the source tree
  // whatever the working directory is.
  engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");

  auto config = ZvkGDK::Config();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->OrderOf("IronSource"), 0);
  EXPECT_EQ(config->common.logLevel, KitLogLevel::Warning);
  EXPECT_FALSE(config->common.internetCheckUrl.empty());
  // The section name is spelled "Ironsource", unlike the adapter id "IronSource" in the order
  // list, so the two must not be swapped.
  EXPECT_TRUE(config->document.contains("Ironsource"));
}

}  // namespace
