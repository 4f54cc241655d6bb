/*
 * Checks how file addresses are recognised, stripped of their scheme and unescaped, with near
 * misses that must stay as they are.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/FileAddress.h"

namespace {

using engine::FileAddress;

TEST(FileAddress, KnowsTheSchemeInAnyCase) {
  struct Case {
    std::string text;
    bool is;
  };
  for (const auto& c : {Case{"file:///a", true}, Case{"FiLe://x", true}, Case{"file://", true}, Case{"file:/", false},
                        Case{"files:///a", false}, Case{"/file:///a", false}, Case{"", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FileAddress::Is(c.text), c.is);
  }
}

// The host is dropped only when it is written in lower case and a slash follows; otherwise it
// stays as part of the path.
TEST(FileAddress, DropsOnlyALeadingLocalhostFolder) {
  struct Case {
    std::string address;
    std::string rest;
  };
  for (const auto& c : {Case{"file:///tmp/a", "/tmp/a"}, Case{"file://localhost/tmp/a", "/tmp/a"},
                        Case{"file://localhost", "localhost"}, Case{"file://LOCALHOST/a", "LOCALHOST/a"},
                        Case{"file://relative/a", "relative/a"}, Case{"file://", ""}}) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(FileAddress::Rest(c.address), c.rest);
  }
}

TEST(FileAddress, DecodesOnlyWholeEscapes) {
  struct Case {
    std::string text;
    std::string decoded;
  };
  // An escape is a percent sign with exactly two hex digits, so signs and spaces that a lenient
  // number parser would take are left alone. In "%%41" the first percent starts no escape and
  // stays, while the second gives "A".
  for (const auto& c :
       {Case{"/a%20b", "/a b"}, Case{"%2f%2F", "//"}, Case{"%41%4a%4A", "AJJ"}, Case{"100%", "100%"}, Case{"%4", "%4"},
        Case{"%G1", "%G1"}, Case{"%1G", "%1G"}, Case{"%-1", "%-1"}, Case{"%+1", "%+1"}, Case{"% 1", "% 1"},
        Case{"%%41", "%A"}, Case{"%00", std::string(1, '\0')}, Case{"%ff", "\xff"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FileAddress::Unescape(c.text), c.decoded);
  }
}

}  // namespace
