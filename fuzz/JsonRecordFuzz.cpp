/*
 * Round-trips the JSON record reader and writer over a record that mixes scalars, an enum, lists,
 * nested records, an optional and maps. The jsonFields tuples tie each JSON name to a member. The
 * input is read both as a list of records and as a single one, but only the single one is written,
 * read again and compared.
 */
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FuzzSupport.h"
#include "engine/json/JsonRecord.h"

namespace {

// The gap between 1 and 7 leaves room for input numbers that name no enumerator.
enum class Kind { Normal = 0, Hard = 1, Event = 7 };

struct Reward {
  std::string item;
  int amount = 0;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("item", &Reward::item), engine::JsonField("amount", &Reward::amount));
};

struct Record {
  std::string id;
  int stars = 0;
  std::int64_t score = 0;
  // Holds only 0..255, far less than a number in the input may be.
  std::uint8_t lane = 0;
  bool unlocked = false;
  Kind kind = Kind::Normal;
  std::vector<int> times;
  std::vector<std::string> tags;
  std::vector<Reward> rewards;
  std::optional<int> best;
  std::map<std::string, int> counts;
  // JSON object keys are strings, so these integer keys have to pass through text both ways.
  std::map<int, std::string> names;
  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("id", &Record::id), engine::JsonField("stars", &Record::stars),
                      engine::JsonField("score", &Record::score), engine::JsonField("lane", &Record::lane),
                      engine::JsonField("unlocked", &Record::unlocked), engine::JsonField("kind", &Record::kind),
                      engine::JsonField("times", &Record::times), engine::JsonField("tags", &Record::tags),
                      engine::JsonField("rewards", &Record::rewards), engine::JsonField("best", &Record::best),
                      engine::JsonField("counts", &Record::counts), engine::JsonField("names", &Record::names));
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  auto text = fuzzsupport::Text(data, size);
  engine::FromJsonText<std::vector<Record>>(text, "fuzz");
  auto record = engine::FromJsonText<Record>(text, "fuzz");
  if (!record) return 0;
  // A record read from any document writes a document that reads back to the same record.
  std::string written = engine::ToJsonText(*record);
  auto again = engine::FromJsonText<Record>(written, "fuzz");
  Check(again.has_value(), "a written record reads back");
  // Record has no equality operator, so the two written texts are compared instead.
  Check(engine::ToJsonText(*again) == written, "a written record reads back unchanged");
  return 0;
}
