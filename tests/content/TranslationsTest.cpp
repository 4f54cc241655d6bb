#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"

namespace {

using Table = std::map<std::string, std::string>;

// The languages of the Language setting, in its value order, and the table each one reads.
struct Language {
  const char* name;
  const char* code;
};
const std::vector<Language> kLanguages = {
    {"English", "en"},
    {"Vietnamese", "vi"},
    {"Spanish", "es"},
    {"Portuguese", "pt"},
    {"German", "de"},
    {"Indonesian", "id"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"Chinese_simplified", "zh-Hans"},
    {"Chinese_traditional", "zh-Hant"},
    {"Russian", "ru"},
};

std::string ResourceOf(const Language& language) {
  return std::string("Wexo Cat - Localization - ") + language.code;
}

class Translations : public ::testing::Test {
 protected:
  void SetUp() override { engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets"); }
  void TearDown() override { engine::Paths::SetAssetsPath(""); }

  static std::optional<Table> Load(const Language& language) {
    auto text = engine::Resources::LoadText(ResourceOf(language));
    if (!text) return std::nullopt;
    return engine::ParseJsonStringMap(*text, ResourceOf(language));
  }
};

std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex token(R"(\{\d+\})");
  std::multiset<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The fields of an item record that hold a translation key (the key of the item's name).
const std::vector<std::string> kRecordKeyFields = {"localizedKey"};

// The item records that name translation keys: every cat, food and theme of the shop.
const std::vector<std::string> kKeyedRecords = {"Data/CharacterData", "Data/FoodItemData", "Data/ThemeItemData"};

struct RecordKey {
  std::string resource;  // the data asset, e.g. "Data/CharacterData"
  std::string record;    // the id of the record naming the key, or its place in the document
  std::string field;
  std::string key;
};

// Every non-empty translation key named anywhere inside a data asset, with the record naming it.
void CollectRecordKeys(const engine::Json& node, const std::string& resource, const std::string& place,
                       std::vector<RecordKey>& out) {
  if (node.is_object()) {
    std::string record = place;
    if (auto id = node.find("id"); id != node.end() && id->is_string()) record = id->get<std::string>();
    for (const auto& field : kRecordKeyFields) {
      auto value = node.find(field);
      if (value == node.end()) continue;
      if (!value->is_string()) {
        ADD_FAILURE() << resource << " " << record << ": " << field << " is not a text";
        continue;
      }
      if (!value->get<std::string>().empty()) out.push_back({resource, record, field, value->get<std::string>()});
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
      CollectRecordKeys(it.value(), resource, place + "." + it.key(), out);
    }
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) {
      CollectRecordKeys(node[i], resource, place + "[" + std::to_string(i) + "]", out);
    }
  }
}

}  // namespace

TEST_F(Translations, EveryLanguageHasEveryEnglishKeyFilledIn) {
  const auto english = Load(kLanguages.front());
  ASSERT_TRUE(english.has_value()) << "cannot read " << ResourceOf(kLanguages.front());
  ASSERT_FALSE(english->empty());
  for (const Language& language : kLanguages) {
    const auto table = Load(language);
    ASSERT_TRUE(table.has_value()) << language.name << ": cannot read " << ResourceOf(language);
    for (const auto& [key, text] : *english) {
      auto found = table->find(key);
      if (found == table->end()) {
        ADD_FAILURE() << language.name << ": no text for " << key;
        continue;
      }
      EXPECT_FALSE(Blank(found->second)) << language.name << ": empty text for " << key;
      EXPECT_EQ(Placeholders(found->second), Placeholders(text))
          << language.name << ": placeholders of " << key << " differ from English";
    }
    for (const auto& [key, text] : *table) {
      EXPECT_TRUE(english->count(key)) << language.name << ": " << key << " is not an English key";
    }
  }
}

TEST_F(Translations, EnglishHasEveryLoadingTip) {
  const auto english = Load(kLanguages.front());
  ASSERT_TRUE(english.has_value());
  // The loading screen draws its tips from the numbers 1 to 20.
  for (int n = 1; n <= 20; ++n) {
    const std::string key = std::string("loading_tips_") + (n < 10 ? "0" : "") + std::to_string(n);
    EXPECT_TRUE(english->count(key)) << "no loading tip " << key;
  }
}

TEST_F(Translations, OnlyEnglishIsWrittenInEnglish) {
  const auto english = Load(kLanguages.front());
  ASSERT_TRUE(english.has_value());
  for (const Language& language : kLanguages) {
    if (language.name == kLanguages.front().name) continue;
    const auto table = Load(language);
    ASSERT_TRUE(table.has_value()) << language.name;
    // Short words such as "OK" or "No" may be the same; a sentence left untranslated may not.
    for (const auto& [key, text] : *english) {
      auto found = table->find(key);
      if (found == table->end() || text.size() < 12) continue;
      EXPECT_NE(found->second, text) << language.name << ": " << key << " is still in English";
    }
  }
}

TEST_F(Translations, EveryKeyAnItemRecordNamesHasATextInEveryLanguage) {
  // Every data asset, so that a key named by a record added later is checked as well.
  const std::vector<std::string> resources = engine::Resources::List("Data");
  for (const auto& name : kKeyedRecords) {
    EXPECT_NE(std::find(resources.begin(), resources.end(), name), resources.end()) << "missing record " << name;
  }
  std::vector<RecordKey> keys;
  std::map<std::string, int> keysPerResource;
  for (const auto& resource : resources) {
    const auto json = engine::Resources::LoadJson(resource);
    ASSERT_TRUE(json.has_value()) << "cannot read " << resource;
    const size_t before = keys.size();
    CollectRecordKeys(*json, resource, "", keys);
    keysPerResource[resource] = static_cast<int>(keys.size() - before);
  }
  // Each item of the shop is named through a translation.
  for (const auto& name : kKeyedRecords) {
    const auto json = engine::Resources::LoadJson(name);
    ASSERT_TRUE(json.has_value()) << "cannot read " << name;
    ASSERT_TRUE(json->contains("listItems")) << name;
    EXPECT_EQ(keysPerResource[name], static_cast<int>((*json)["listItems"].size()))
        << name << ": every item names the translation key of its name";
  }
  ASSERT_FALSE(keys.empty());

  for (const Language& language : kLanguages) {
    const auto table = Load(language);
    ASSERT_TRUE(table.has_value()) << language.name << ": cannot read " << ResourceOf(language);
    for (const RecordKey& k : keys) {
      auto found = table->find(k.key);
      if (found == table->end()) {
        ADD_FAILURE() << k.resource << " record " << k.record << ": " << k.field << " \"" << k.key
                      << "\" has no text in " << language.name << " (" << ResourceOf(language) << ")";
        continue;
      }
      EXPECT_FALSE(Blank(found->second)) << k.resource << " record " << k.record << ": " << k.field << " \"" << k.key
                                         << "\" has an empty text in " << language.name;
    }
  }
}

TEST_F(Translations, ItemNamesAreDistinctWithinEachLanguage) {
  // Two items of one catalogue showing the same name would be told apart only by their pictures;
  // only the coming-soon fillers (unlock kind NotAvailable, 4) may share a text.
  constexpr int kNotAvailable = 4;
  for (const Language& language : kLanguages) {
    const auto table = Load(language);
    ASSERT_TRUE(table.has_value()) << language.name;
    for (const auto& name : kKeyedRecords) {
      const auto json = engine::Resources::LoadJson(name);
      ASSERT_TRUE(json.has_value()) << "cannot read " << name;
      std::map<std::string, std::string> seen;  // text -> id of the record showing it
      for (const auto& item : (*json)["listItems"]) {
        if (item.value("unlockType", -1) == kNotAvailable) continue;
        const std::string id = item.value("id", std::string());
        auto found = table->find(item.value("localizedKey", std::string()));
        if (found == table->end()) continue;  // reported by the test above
        auto [at, inserted] = seen.emplace(found->second, id);
        EXPECT_TRUE(inserted) << language.name << ": " << name << " records " << at->second << " and " << id
                              << " are both named \"" << found->second << "\"";
      }
    }
  }
}
