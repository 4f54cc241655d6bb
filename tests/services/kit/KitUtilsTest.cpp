/*
 * Checks the kit's helpers for versions, JSON, files, queued actions, delays, GUIDs and web
 * requests. The fixture installs a config before each test, and many checks read a captured log
 * because the helpers report bad input there instead of throwing. Delays are tested by stepping
 * the host a known time, while the web tests talk to a loopback server and step the host until the
 * answer has come back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "services/SemVer.h"
#include "services/kit/ActionQueue.h"
#include "services/kit/GDKFileUtils.h"
#include "services/kit/GDKUtils.h"
#include "services/kit/JsonUtils.h"
#include "services/kit/JsonWebRequest.h"
#include "services/kit/KitTestAdapter.h"
#include "services/kit/WebUtils.h"
#include "support/GameTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WorkerWait.h"

namespace {

class KitUtilsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    config = kittest::MakeConfig({}, KitLogLevel::Warning);
    ZvkGDK::SetConfig(config);
  }
  // Kept by the fixture so that a test can change settings after SetConfig; the internet check
  // swaps its URL through this pointer.
  std::shared_ptr<ConfigAsset> config;
};

TEST_F(KitUtilsTest, SemVerReadsTheKitsStrictFormAndOrders) {
  struct Case {
    const char* text;
    SemVer expected;
    bool warns;
  };
  // Outer spaces are ignored and a missing fourth part is stored as -1. Anything but three or four
  // plain numbers gives ZERO with a warning, including 99999999999, which is too large for a
  // 32-bit int. The empty text also gives ZERO, but silently.
  const Case cases[] = {
      {" 2.0.1 ", {2, 0, 1, -1}, false},      {"1.2.3.4", {1, 2, 3, 4}, false}, {"1.2", SemVer::ZERO, true},
      {"1.2.3.", SemVer::ZERO, true},         {"", SemVer::ZERO, false},        {"v1.2.3", SemVer::ZERO, true},
      {"99999999999.0.0", SemVer::ZERO, true}};
  for (const Case& c : cases) {
    // A new capture for each case, so a warning from one text cannot count for the next.
    engine::Log::Capture log;
    const SemVer v{std::string(c.text)};
    EXPECT_EQ(v, c.expected) << c.text;
    EXPECT_EQ(log.Contains(engine::Log::Level::Warning, "Invalid SemVer string: ["), c.warns) << c.text;
  }
  engine::Log::Capture log;
  EXPECT_FALSE(SemVer(std::string("1.2")).isValid());
  EXPECT_TRUE(log.Contains("ZvkGDK Invalid SemVer string: [1.2]"));
  // Parts compare as numbers: 10 is above 9, although as text "1.10.0" would sort before "1.9.9".
  EXPECT_GT(SemVer(std::string("1.10.0")), SemVer(std::string("1.9.9")));
  // The missing fourth part counts as -1, so 1.2.3 comes just below 1.2.3.0.
  EXPECT_LT(SemVer(1, 2, 3), SemVer(1, 2, 3, 0));
  EXPECT_EQ(SemVer::Compare(SemVer(1, 10, 0), SemVer(1, 9, 9)), 1);
  EXPECT_EQ(SemVer(1, 2, 3).CompareTo(SemVer(1, 2, 3)), 0);
  EXPECT_EQ(SemVer(1, 2, 3).GetHashCode(), SemVer(std::string("1.2.3")).GetHashCode());
  EXPECT_EQ(SemVer::ZERO.ToString(), "-");
  EXPECT_EQ(SemVer(1, 2, 3).ToString(), "1.2.3");
  EXPECT_EQ(SemVer(1, 2, 3, 4).ToString(), "1.2.3.4");
}

TEST_F(KitUtilsTest, DictionaryToJsonWritesValidJsonAndEmbedsJsonTexts) {
  engine::Json map = engine::Json::object();
  map["plain"] = "it's \"quoted\"\nand \\ back";
  map["key \"with\" quotes"] = 1;
  map["list"] = "[1,2]";
  map["object"] = "{\"a\":true}";
  // Has the braces of an object but does not parse as one, so it must come out as an ordinary
  // string and not break the document around it.
  map["lookalike"] = "{not json}";
  map["number"] = 2.5;
  map["items"] = engine::Json::array({"[3]", 4});
  map["nested"] = engine::Json::object({{"inner", "[5]"}});
  map[""] = "dropped";
  map["nothing"] = nullptr;

  const std::string text = JsonUtils::DictionaryToJson(map, false, true);
  // With exceptions off, bad text gives a discarded value, and the assertion below can print the
  // text that failed.
  engine::Json parsed = engine::Json::parse(text, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << text;
  EXPECT_EQ(parsed["plain"], "it's \"quoted\"\nand \\ back");
  EXPECT_EQ(parsed["key \"with\" quotes"], 1);
  EXPECT_EQ(parsed["list"], engine::Json::array({1, 2}));
  EXPECT_EQ(parsed["object"]["a"], true);
  EXPECT_EQ(parsed["lookalike"], "{not json}");
  EXPECT_EQ(parsed["number"], 2.5);
  EXPECT_EQ(parsed["items"][0], "[3]");  // inside a list a text stays a text
  EXPECT_EQ(parsed["nested"]["inner"], engine::Json::array({5}));
  EXPECT_FALSE(parsed.contains(""));
  EXPECT_TRUE(parsed["nothing"].is_null());
  // Looked up in the raw text, because a differently written number such as 2.50 would parse to an
  // equal value.
  EXPECT_NE(text.find("\"number\":2.5"), std::string::npos);

  // The last argument switches embedding: with false, "[1,2]" stays a string and does not become
  // an array.
  const engine::Json off = engine::Json::parse(JsonUtils::DictionaryToJson(map, false, false));
  EXPECT_EQ(off["list"], "[1,2]");
  EXPECT_EQ(JsonUtils::DictionaryToJson(engine::Json()), "{}");

  engine::Json small = engine::Json::object({{"a", 1}, {"b", "x"}});
  EXPECT_EQ(JsonUtils::DictionaryToJson(small), "{\"a\":1,\"b\":\"x\"}");
  // The second argument asks for readable output: it adds line breaks, but the result must parse
  // back to the same value.
  EXPECT_EQ(engine::Json::parse(JsonUtils::DictionaryToJson(small, true)), small);
  EXPECT_NE(JsonUtils::DictionaryToJson(small, true).find('\n'), std::string::npos);

  engine::Log::Capture log;
  // The first value of a repeated key wins and the second is reported as an error. The value 2 is
  // therefore lost, and "[1]" is embedded as an array.
  EXPECT_EQ(JsonUtils::TupleToJson({{"a", "[1]"}, {"a", 2}}), "{\"a\":[1]}");
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "repeated key: a"));
  EXPECT_EQ(JsonUtils::KeyValueToJson("k", "v"), "{\"k\":\"v\"}");
}

TEST_F(KitUtilsTest, FilesLiveInTheKitFolderAndWarnOnce) {
  engine::Log::Capture log;
  GDKFileUtils::Save("AdsData", "");
  GDKFileUtils::Save("AdsData", "");
  // Two empty saves give one warning, but the file is still written, as the next check shows.
  EXPECT_EQ(log.Count("Content for AdsData is empty"), 1);
  EXPECT_TRUE(GDKFileUtils::Exist("AdsData"));
  EXPECT_EQ(GDKFileUtils::Load("AdsData"), "");
  EXPECT_EQ(GDKFileUtils::GetPath("AdsData"),
            engine::Files::Combine(engine::Files::Combine(data.path(), "ZvkGDK"), "AdsData"));
  // An absolute path comes back unchanged; only a bare name is placed in the kit folder.
  EXPECT_EQ(GDKFileUtils::GetPath("/abs/name"), "/abs/name");

  GDKFileUtils::Save("Notes", "a");
  GDKFileUtils::SaveAppend("Notes", std::vector<std::string>{"b", "c"});
  // Each appended item gets a line break after it and none before it, so "b" joins the existing
  // "a": "a" + "b\n" + "c\n".
  EXPECT_EQ(GDKFileUtils::Load("Notes"), "ab\nc\n");
  GDKFileUtils::Delete("Notes");
  EXPECT_FALSE(GDKFileUtils::Exist("Notes"));
  // A missing file loads as empty text, just like the empty AdsData file above; only Exist tells
  // the two apart.
  EXPECT_EQ(GDKFileUtils::Load("Missing"), "");

  // A name made only of spaces is refused like an empty one.
  GDKFileUtils::Save(" ", "x");
  EXPECT_EQ(log.Count("File name must be not null or empty"), 1);

  GDKFileUtils::ClearCacheData();
  EXPECT_TRUE(log.Contains("[ZvkGDK] All cached data & stats cleared"));
  EXPECT_TRUE(log.Contains("[deleted] - "));
  EXPECT_FALSE(GDKFileUtils::Exist("AdsData"));
}

// A record for the file helpers: kFileName gives the name it is stored under, and the order of
// jsonFields is the order of the keys in the text.
struct Sample {
  std::string name;
  int count = 0;
  static constexpr const char* kFileName = "Sample";
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("name", &Sample::name), engine::JsonField("count", &Sample::count));
};

TEST_F(KitUtilsTest, JsonFilesRoundTripAndSurviveBadText) {
  Sample saved{"cat", 3};
  JsonFileExtension::SaveJsonToFile(saved);
  EXPECT_EQ(GDKFileUtils::Load("Sample"), "{\"name\":\"cat\",\"count\":3}");
  Sample loaded;
  JsonFileExtension::LoadJsonFromFile(loaded);
  EXPECT_EQ(loaded.name, "cat");
  EXPECT_EQ(loaded.count, 3);

  GDKFileUtils::Save("Sample", "{broken");
  engine::Log::Capture log;
  // Starts with values that differ from the defaults, so the check can tell a record left alone
  // from one that was reset by the failed load.
  Sample kept{"kept", 1};
  JsonFileExtension::LoadJsonFromFile(kept);
  EXPECT_EQ(kept.name, "kept");
  EXPECT_TRUE(log.Contains("LoadJsonFromFile error: Sample"));
}

TEST_F(KitUtilsTest, ActionQueueRunsStepsInTurnAndCompletesOnce) {
  std::vector<std::string> seen;
  int completed = 0;
  ActionQueue queue([&] { ++completed; });
  std::function<void()> heldDone;
  // The first step keeps its callback instead of calling it, which holds the queue there until the
  // test calls heldDone. The null step after it is passed over, so the queue goes straight on to
  // "second".
  queue.EnqueueAction({[&](std::function<void()> done) {
                         seen.push_back("first");
                         heldDone = done;
                       },
                       nullptr,
                       [&](std::function<void()> done) {
                         seen.push_back("second");
                         done();
                       }});
  queue.StartQueue();
  EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(queue.isProcessing());
  engine::Log::Capture log;
  // Steps can only be added while the queue is idle; adding one now is answered with a log
  // message.
  queue.EnqueueAction([&](std::function<void()> done) { done(); });
  EXPECT_TRUE(log.Contains("queue is processing!"));
  heldDone();
  heldDone();  // a second "done" changes nothing
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(queue.isProcessing());
}

TEST_F(KitUtilsTest, DelayCallWaitsRealSecondsEvenWhenTimeStands) {
  engine::Time::SetTimeScale(0.0f);
  int calls = 0;
  GDKUtils::DelayCall(0.5f, [&] { ++calls; });
  // Stops just short of the delay: 0.45 s is below 0.5 s, and the next 0.1 s takes the total to
  // 0.55 s. With a time scale of 0, scaled time would never get there.
  host->StepSeconds(0.45);
  EXPECT_EQ(calls, 0);
  host->StepSeconds(0.1);
  EXPECT_EQ(calls, 1);
  GDKUtils::DelayCall(0.0f, [&] { ++calls; });
  // Even a delay of zero does not run inside the call; the action comes with the following frames.
  EXPECT_EQ(calls, 1);
  host->Step(2);
  EXPECT_EQ(calls, 2);
}

TEST_F(KitUtilsTest, GuidsHaveTheStandardForm) {
  const std::string guid = GDKUtils::NewGuid();
  ASSERT_EQ(guid.size(), 36u);
  EXPECT_EQ(guid[8], '-');
  // Index 14 is the first digit of the third group (8 + 1 + 4 + 1 characters come before it),
  // where a GUID carries its version; 4 means a random one. The length of 36 is 32 hex digits and
  // 4 hyphens.
  EXPECT_EQ(guid[14], '4');
  EXPECT_NE(guid, GDKUtils::NewGuid());
}

TEST_F(KitUtilsTest, InternetCheckCountsTooManyRequestsAsOnline) {
  testsupport::LoopbackHttpServer server;
  server.Serve("/ok", "fine", 200);
  server.Serve("/busy", "slow down", 429);
  server.Serve("/broken", "oops", 500);
  struct Case {
    std::string url;
    bool online;
  };
  // A 429 still proves that a server was reached, so it counts as online, while a 500 does not. An
  // empty URL answers false.
  const Case cases[] = {
      {server.Url("/ok"), true}, {server.Url("/busy"), true}, {server.Url("/broken"), false}, {"", false}};
  for (const Case& c : cases) {
    config->common.internetCheckUrl = c.url;
    // Optional, so that "no answer yet" and "answered offline" stay apart while the host is
    // stepped.
    std::optional<bool> answer;
    WebUtils::CheckInternetConnection([&](bool online) { answer = online; });
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return answer.has_value(); })) << c.url;
    EXPECT_EQ(*answer, c.online) << c.url;
  }
}

struct Payload {
  int coins = 0;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("coins", &Payload::coins));
};

TEST_F(KitUtilsTest, PostJsonAndJsonWebRequestReportWhatTheServerSaid) {
  testsupport::LoopbackHttpServer server;
  server.ServeEcho("/echo", "X-Test");

  std::optional<std::pair<bool, std::string>> posted;
  WebUtils::PostJson(server.Url("/echo"), "{\"x\":1}",
                     [&](bool ok, const std::string& text) {
                       std::fprintf(stderr, "CB %zu [%s]\n", text.size(), text.c_str());
                       posted = std::make_pair(ok, text);
                     },
                     {{"X-Test", "yes"}});
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return posted.has_value(); }));
  EXPECT_TRUE(posted->first);
  // The echo answers with JSON that holds the request body and the value of the named header, so
  // one reply proves that both were sent.
  const engine::Json echo = engine::Json::parse(posted->second, nullptr, false);
  ASSERT_FALSE(echo.is_discarded()) << posted->second.size() << " " << posted->second.substr(0, 40);
  EXPECT_EQ(echo["body"], "{\"x\":1}");
  EXPECT_EQ(echo["header"], "yes");

  // The token goes in both headers; an answer without data leaves data as it was.
  server.ServeEcho("/token", "api-token");
  JsonWebRequest<Payload> echoed(server.Url("/token"), "{}", "tok");
  // Send is a routine that moves on only while the host steps; the handle tells when it has ended.
  engine::RoutineHandle handle = WebUtils::Run(echoed.Send());
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return !engine::IsRoutineRunning(handle); }));
  EXPECT_FALSE(echoed.isResponseError);
  EXPECT_EQ(echoed.data.coins, 0);
  EXPECT_EQ(server.Hits("/token"), 1);

  engine::Log::Capture log;
  JsonWebRequest<Payload> missing(server.Url("/nowhere"), "{}", "tok");
  handle = WebUtils::Run(missing.Send());
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return !engine::IsRoutineRunning(handle); }));
  EXPECT_TRUE(log.Contains("/nowhere returned 404: "));
  // A failed HTTP status is only logged. The flag speaks of the content of an answer, so it stays
  // false here.
  EXPECT_FALSE(missing.isResponseError);

  struct Case {
    const char* answer;
    int coins;
    bool responseError;
    const char* logged;
  };
  // An error object and text that is not JSON both set the flag. Valid JSON of the wrong shape,
  // such as "[1]", is logged but leaves the flag false. Coins stay 0 unless data was read.
  const Case cases[] = {
      {"{\"data\":{\"coins\":7}}", 7, false, nullptr},
      {"{\"error\":{\"message\":\"bad token\"}}", 0, true, "server return error: errorMessage = bad token"},
      {"[1]", 0, false, "Response parse fail???"},
      {"<html>", 0, true, "Error parsing Payload"}};
  for (const Case& c : cases) {
    // The capture is shared by all cases, so messages from the previous one must go first.
    log.Clear();
    JsonWebRequest<Payload> request("u", "{}", "tok");
    // Called directly without Send, so no server is involved and the URL is only a filler.
    request.ReadResponse(c.answer);
    EXPECT_EQ(request.data.coins, c.coins) << c.answer;
    EXPECT_EQ(request.isResponseError, c.responseError) << c.answer;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.answer;
    }
  }
}

}  // namespace
