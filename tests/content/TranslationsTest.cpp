#include <gtest/gtest.h>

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
