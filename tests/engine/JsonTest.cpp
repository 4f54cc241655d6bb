/*
 * Checks how JSON text turns into plain C++ records and back, along with two helpers: the flat
 * string map and Base64. The records describe themselves through a jsonFields tuple of key and
 * member pointer, and the reader and writer work from that tuple. Most cases parse a literal with
 * a log capture already alive, then compare both the resulting values and the lines logged during
 * the call. The capture has to exist before the call it observes. Polymorphic lists also need
 * their classes registered by name before the text is read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/json/Base64.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

using engine::JsonField;

namespace {

// The number is what goes into the text, so Coins is written as 2 and renumbering a value changes
// what stored text means.
enum class Unlock { Free = 0, Ads = 1, Coins = 2 };

// Used both as a list element and as an optional, so it exercises nesting. The default of 1 stands
// in for an amount the text leaves out.
struct Reward {
  std::string item;
  int amount = 1;
  static constexpr auto jsonFields =
      std::make_tuple(JsonField("item", &Reward::item), JsonField("amount", &Reward::amount));
};

// Has a member for each kind of value the cases cover. Several defaults differ from zero or empty
// (-1, "none", 1.5, true), so a field that was reset shows up as different from one that was left
// alone.
struct Song {
  std::string id = "none";
  int stars = -1;
  float speed = 1.5f;
  bool enabled = true;
  Unlock unlock = Unlock::Free;
  std::int64_t startMs = -1;
  std::uint64_t hash = 0;
  std::vector<Reward> rewards;
  std::map<std::string, int> counters;
  std::map<int, std::string> byDay;
  std::optional<Reward> bonus;
  std::vector<int> lanes;
  // The tuple order decides the key order in the output, and the write test compares the whole
  // text, so moving an entry here breaks that test.
  static constexpr auto jsonFields = std::make_tuple(
      JsonField("id", &Song::id), JsonField("stars", &Song::stars), JsonField("speed", &Song::speed),
      JsonField("enabled", &Song::enabled), JsonField("unlock", &Song::unlock), JsonField("startMs", &Song::startMs),
      JsonField("hash", &Song::hash), JsonField("rewards", &Song::rewards), JsonField("counters", &Song::counters),
      JsonField("byDay", &Song::byDay), JsonField("bonus", &Song::bonus), JsonField("lanes", &Song::lanes));
};

// Objects of derived classes are owned and deleted through this base, which needs the virtual
// destructor. Being polymorphic is also what lets the list test use dynamic_cast.
struct EventConfig {
  virtual ~EventConfig() = default;
  std::string eventId;
  int durationDays = 7;
  static constexpr auto jsonFields = std::make_tuple(JsonField("eventId", &EventConfig::eventId),
                                                     JsonField("durationDays", &EventConfig::durationDays));
};

// A derived class joins the base tuple to its own, so the inherited keys come first: eventId,
// durationDays, then tokensPerSong. Leaving out the base tuple would drop the inherited fields.
struct TokenEventConfig : EventConfig {
  int tokensPerSong = 3;
  static constexpr auto jsonFields = std::tuple_cat(
      EventConfig::jsonFields, std::make_tuple(JsonField("tokensPerSong", &TokenEventConfig::tokensPerSong)));
};

struct SaleEventConfig : EventConfig {
  float discount = 0.5f;
  static constexpr auto jsonFields =
      std::tuple_cat(EventConfig::jsonFields, std::make_tuple(JsonField("discount", &SaleEventConfig::discount)));
};

struct EventList {
  std::vector<std::unique_ptr<EventConfig>> events;
  static constexpr auto jsonFields = std::make_tuple(JsonField("events", &EventList::events));
};

}  // namespace

// The empty log matters as much as the values: absent and unknown keys are normal input and must
// not produce warnings.
TEST(JsonRecords, MissingFieldsKeepDefaultsAndUnknownOnesAreIgnored) {
  engine::Log::Capture log;
  // The unknown key holds an object with an array inside and sits between two known keys, so the
  // reader must pass over the whole nested value and still pick up "id" after it.
  auto song = engine::FromJsonText<Song>(R"({"stars":3,"somethingNew":{"deep":[1,2]},"id":"s1"})");
  ASSERT_TRUE(song);
  EXPECT_EQ(song->id, "s1");
  EXPECT_EQ(song->stars, 3);
  EXPECT_EQ(song->speed, 1.5f);
  EXPECT_TRUE(song->enabled);
  EXPECT_EQ(song->startMs, -1);
  EXPECT_FALSE(song->bonus);
  EXPECT_TRUE(log.lines().empty());
}

TEST(JsonRecords, WrongKindOfFieldKeepsItsDefaultAndIsLoggedWithItsPath) {
  struct Case {
    const char* text;
    const char* path;
  };
  // No value is converted to fit. 2.5 is not rounded, 4294967296 is 2^32 and would become 0 if cut
  // to 32 bits, and -1 would wrap to the largest unsigned value. The last part of each path names
  // the exact spot, down to the list index.
  const Case cases[] = {
      {R"({"stars":"3"})", "stars"},
      {R"({"stars":2.5})", "stars"},
      {R"({"stars":4294967296})", "stars"},
      {R"({"enabled":1})", "enabled"},
      {R"({"id":null})", "id"},
      {R"({"hash":-1})", "hash"},
      {R"({"rewards":{"item":"x"}})", "rewards"},
      {R"({"rewards":[{"amount":"x"}]})", "rewards[0].amount"},
      {R"({"counters":[1]})", "counters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Log::Capture log;
    auto song = engine::FromJsonText<Song>(c.text, "Json/Test");
    // A field of the wrong kind does not fail the read; the record still comes back, with a
    // warning naming the field.
    ASSERT_TRUE(song);
    Song defaults;
    EXPECT_EQ(song->stars, defaults.stars);
    EXPECT_EQ(song->enabled, defaults.enabled);
    EXPECT_EQ(song->id, defaults.id);
    EXPECT_EQ(song->hash, defaults.hash);
    EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, std::string("Json/Test at ") + c.path));
  }
  // A list keeps its good entries; the bad ones are dropped.
  engine::Log::Capture log;
  // Entries 1 ("x") and 3 (null) are dropped and the rest close up, giving {1, 3} and two log
  // lines, one for each bad entry.
  auto song = engine::FromJsonText<Song>(R"({"lanes":[1,"x",3,null]})");
  EXPECT_EQ(song->lanes, (std::vector<int>{1, 3}));
  EXPECT_EQ(log.Count("lanes["), 2);
}

TEST(JsonRecords, WritesFieldsInDeclarationOrderCompactly) {
  Song song;
  song.id = "s";
  // Must come out as 0.1. Widened to a double first, the same float would print as
  // 0.10000000149011612.
  song.speed = 0.1f;
  song.unlock = Unlock::Coins;
  song.rewards = {{"cat", 2}};
  // Inserted as b, a but expected as a, b, because std::map iterates in key order. The integer key
  // of byDay becomes the string "2", since JSON object keys are strings.
  song.counters = {{"b", 2}, {"a", 1}};
  song.byDay = {{2, "x"}};
  EXPECT_EQ(engine::ToJsonText(song),
            R"({"id":"s","stars":-1,"speed":0.1,"enabled":true,"unlock":2,"startMs":-1,"hash":0,)"
            R"("rewards":[{"item":"cat","amount":2}],"counters":{"a":1,"b":2},"byDay":{"2":"x"},"bonus":null,)"
            R"("lanes":[]})");
}

TEST(JsonRecords, RoundTripKeepsEnumsSixtyFourBitNumbersAndNesting) {
  Song song;
  song.unlock = Unlock::Ads;
  // Both limits need all 64 bits; passing either number through a double would lose the low
  // digits.
  song.startMs = std::numeric_limits<std::int64_t>::min();
  song.hash = std::numeric_limits<std::uint64_t>::max();
  // The remainder is 993, a constant that fits an int, so the braces accept it without a narrowing
  // error.
  song.rewards = {{"a", 1}, {"b", 9007199254740993LL % 1000}};
  song.counters = {{"x", 5}};
  song.byDay = {{-1, "neg"}, {6, "six"}};
  song.bonus = Reward{"coin", 50};
  song.lanes = {0, 5};
  auto back = engine::FromJsonText<Song>(engine::ToJsonText(song));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->unlock, Unlock::Ads);
  EXPECT_EQ(back->startMs, song.startMs);
  EXPECT_EQ(back->hash, song.hash);
  ASSERT_EQ(back->rewards.size(), 2u);
  EXPECT_EQ(back->rewards[1].amount, 993);
  EXPECT_EQ(back->counters, song.counters);
  EXPECT_EQ(back->byDay, song.byDay);
  ASSERT_TRUE(back->bonus);
  EXPECT_EQ(back->bonus->amount, 50);
  EXPECT_EQ(back->lanes, song.lanes);

  // 9007199254740993 is 2^53 + 1. A double would round it to 9007199254740992, so the integer has
  // to be parsed as an integer.
  auto big = engine::FromJsonText<Song>(R"({"startMs":9007199254740993})");
  EXPECT_EQ(big->startMs, 9007199254740993LL);  // beyond a double's exact range
}

// Reading into an existing object merges. The bonus already present is updated in place, so
// {"amount":7} keeps the item "coin", while an explicit null empties the optional. For a plain
// string such as id, null counts as the wrong kind instead.
TEST(JsonRecords, OverwriteChangesOnlyTheFieldsTheDocumentHas) {
  Song song;
  song.id = "kept";
  song.stars = 2;
  song.bonus = Reward{"coin", 50};
  ASSERT_TRUE(engine::FromJsonText(R"({"stars":3,"bonus":{"amount":7}})", song));
  EXPECT_EQ(song.id, "kept");
  EXPECT_EQ(song.stars, 3);
  EXPECT_EQ(song.bonus->item, "coin");
  EXPECT_EQ(song.bonus->amount, 7);
  ASSERT_TRUE(engine::FromJsonText(R"({"bonus":null})", song));
  EXPECT_FALSE(song.bonus);
}

TEST(JsonRecords, BadTextIsLoggedAndLeavesTheValueAsItWas) {
  // Covers empty text, an unclosed object, a trailing comma, two valid documents whose root is not
  // an object, and an invalid UTF-8 byte followed by extra text.
  const char* texts[] = {"", "{", R"({"id":"x",})", "[1,2]", "\"just text\"", "{\"id\":\"\xff\"} trailing"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    engine::Log::Capture log;
    Song song;
    // Differs from the default of -1, so a failed read that reset the record would be noticed.
    song.stars = 5;
    EXPECT_FALSE(engine::FromJsonText(text, song, "Json/Broken"));
    EXPECT_EQ(song.stars, 5);
    EXPECT_FALSE(engine::FromJsonText<Song>(text, "Json/Broken").has_value());
    EXPECT_TRUE(log.Contains("Json/Broken"));
  }
}

TEST(JsonRecords, PolymorphicListsReadAndWriteThroughTypeNames) {
  // The reader picks the class from the "type" key, so the names must be known before the text is
  // parsed.
  engine::JsonTypes<EventConfig>::Register<TokenEventConfig>("TokenEventConfig");
  engine::JsonTypes<EventConfig>::Register<SaleEventConfig>("SaleEventConfig");
  engine::Log::Capture log;
  // Of the four entries, 1 has an unregistered type and 2 has none. Both are dropped, so the sale
  // at source index 3 ends up at events[1]. Log paths keep the source index, hence events[2] for
  // the untyped one.
  auto list = engine::FromJsonText<EventList>(
      R"({"events":[{"type":"TokenEventConfig","eventId":"birthday_2024","tokensPerSong":5},)"
      R"({"type":"Unheard","eventId":"x"},{"eventId":"untyped"},)"
      R"({"type":"SaleEventConfig","eventId":"sale","discount":0.25}]})",
      "events.json");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->events.size(), 2u);
  auto* token = dynamic_cast<TokenEventConfig*>(list->events[0].get());
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(token->eventId, "birthday_2024");
  EXPECT_EQ(token->tokensPerSong, 5);
  EXPECT_EQ(token->durationDays, 7);
  auto* sale = dynamic_cast<SaleEventConfig*>(list->events[1].get());
  ASSERT_NE(sale, nullptr);
  EXPECT_EQ(sale->discount, 0.25f);
  EXPECT_TRUE(log.Contains("Unheard"));
  EXPECT_TRUE(log.Contains("events.json at events[2]"));

  // "type" is written first, then the fields in tuple order. durationDays appears as 7 although
  // the input omitted it, because defaults are written too.
  EXPECT_EQ(engine::ToJsonText(*list),
            R"({"events":[{"type":"TokenEventConfig","eventId":"birthday_2024","durationDays":7,"tokensPerSong":5},)"
            R"({"type":"SaleEventConfig","eventId":"sale","durationDays":7,"discount":0.25}]})");
}

// String values lose their quotes, and other values become their compact JSON text, so 3 turns
// into "3" and [1] into "[1]".
TEST(Json, ObjectToTextMap) {
  auto map = engine::ParseJsonStringMap(R"({"Navigate":"Shop","count":3,"on":true,"list":[1]})");
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (std::map<std::string, std::string>{
                      {"Navigate", "Shop"}, {"count", "3"}, {"on", "true"}, {"list", "[1]"}}));
  engine::Log::Capture log;
  // A valid document with the wrong root and a broken one are both refused, with one log line
  // apiece under the given source name.
  EXPECT_FALSE(engine::ParseJsonStringMap("[1]", "deeplink"));
  EXPECT_FALSE(engine::ParseJsonStringMap("{oops", "deeplink"));
  EXPECT_EQ(log.Count("deeplink"), 2);
}

TEST(Json, DumpNeverThrowsOnBadText) {
  // 0xFF cannot occur in valid UTF-8. The space after it also ends the hex escape, which would
  // otherwise take in the b of "byte".
  engine::Json j = {{"name", std::string("bad \xff byte")}};
  EXPECT_NE(engine::DumpJson(j).find("bad"), std::string::npos);
}

TEST(Base64, EncodesAndDecodes) {
  struct Case {
    std::string plain, encoded;
  };
  // Input lengths cover every remainder modulo 3: one byte left over gives "==", two give "=",
  // none gives no padding. The last case passes its length explicitly because it starts with a
  // zero byte.
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"line\nbreak", "bGluZQpicmVhaw=="},
                        {std::string("\0\xff", 2), "AP8="}};
  for (const auto& c : cases) {
    EXPECT_EQ(engine::Base64::Encode(c.plain), c.encoded);
    EXPECT_EQ(engine::Base64::DecodeText(c.encoded), c.plain);
  }
  EXPECT_EQ(engine::Base64::DecodeText("Zm9vYg"), "foob");  // padding left off
  EXPECT_EQ(engine::Base64::DecodeText("Zm9v\nYg=="), "foob");
  engine::Log::Capture log;
  // In order: a character outside the alphabet, a lone character whose 6 bits cannot make a byte,
  // data after padding, and too much padding. Each failure logs once, which gives the count of 4.
  for (const char* bad : {"Zm9v!", "Z", "Zg=a", "Zg==="}) EXPECT_FALSE(engine::Base64::Decode(bad)) << bad;
  EXPECT_EQ(log.Count("Base64"), 4);
}
