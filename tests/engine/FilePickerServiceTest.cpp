#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/services/FilePickerService.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// Without a picker the caller still hears, on a later frame, that nothing was picked.
TEST(FilePickerService, WithoutAPickerTheAnswerIsNoFileOnALaterFrame) {
  platform::HeadlessHost host;
  std::optional<std::vector<std::string>> answer;
  engine::FilePickerService::PickFiles({"audio/midi"}, [&](std::vector<std::string> paths) { answer = paths; });
  EXPECT_FALSE(answer.has_value());
  host.Step(2);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->empty());
  EXPECT_TRUE(host.log().Contains("no picker is attached"));
}

}  // namespace
