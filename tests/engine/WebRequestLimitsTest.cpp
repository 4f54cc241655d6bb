/*
 * Sends web requests to a loopback server and to local paths, and checks that the limits set on
 * them end a transfer as they should: overall time, time without new bytes, and size. Both time
 * limits follow the host's clock, which the tests move by hand, while the bytes arrive in real
 * time on a worker. So a test waits for the worker with that clock held still, then moves the
 * clock and steps a frame, then waits for the result. Failed transfers must also leave no file
 * behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/io/Files.h"
#include "engine/net/WebRequest.h"
#include "platform/headless/HeadlessHost.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"
#include "support/WorkerWait.h"

using engine::WebRequest;

namespace {

class WebRequestLimits : public ::testing::Test {
 protected:
  // Waits for the network worker without moving the clock, so no limit is reached meanwhile.
  bool Wait(const std::function<bool()>& done) {
    // The guard runs on the real clock because the host's clock stands still here. A transfer that
    // hangs then fails an assertion after 30 seconds instead of looping forever.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      // Asks once more, so a condition met since the last check still counts as success.
      if (std::chrono::steady_clock::now() > deadline) return done();
      host.StepWith(0.0);
      std::this_thread::yield();
    }
    return true;
  }
  // A request to memory, or to a file in the scratch folder.
  std::shared_ptr<WebRequest> Request(const std::string& url, bool toFile) {
    // Each request to a file writes the same target path, so a test with several rounds has to
    // leave that path free for the next one.
    auto request = toFile ? WebRequest::GetToFile(url, target) : WebRequest::Get(url);
    // Counts for the whole fixture, not for one request, which is why the loops below set it back
    // to zero before each round.
    request->OnCompleted([this](WebRequest&) { ++completions; });
    return request;
  }
  double Elapsed() { return host.clock().Now() - start; }

  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
  // Members are initialised in the order they are declared: this needs the folder above it, and
  // the start time below needs the host.
  const std::string target = folder.Join("Songs/answer.bin");
  int completions = 0;
  double start = host.clock().Now();
};

}  // namespace

TEST_F(WebRequestLimits, TricklingAnswerEndsAtItsOverallLimitAndKeepsNothing) {
  constexpr double kLimit = 60.0;
  constexpr double kStall = 10.0;
  // Under the stall limit, so only the overall limit can end the transfer.
  constexpr double kStep = 8.0;
  for (bool toFile : {false, true}) {
    SCOPED_TRACE(toFile ? "to a file" : "to memory");
    testsupport::LoopbackHttpServer server;
    server.ServeTrickle("/slow", std::string(4000, 'x'), std::chrono::milliseconds(5));
    completions = 0;
    // Read just before Send with the clock at rest, so Elapsed matches the age of the request.
    start = host.clock().Now();
    auto request = Request(server.Url("/slow"), toFile);
    request->SetTimeout(kLimit);
    request->SetStallTimeout(kStall);
    request->Send();
    // Steps at 0, 8, 16 and so on up to 48 seconds, and stops at 56 because 56 + 8 would pass the
    // limit of 60.
    while (Elapsed() + kStep < kLimit) {
      // New bytes must arrive before each jump of the clock, otherwise two jumps could add up to
      // 16 seconds of silence and reach the stall limit of 10.
      const std::uint64_t seen = request->downloadedBytes();
      ASSERT_TRUE(Wait([&] { return request->downloadedBytes() > seen; }));
      host.AdvanceRealTime(kStep);
      host.StepWith(0.0);
      ASSERT_FALSE(request->isDone()) << "ended after " << Elapsed() << " s: " << request->error();
    }
    // From 56 seconds this moves 4.1 more, to 60.1, just past the overall limit.
    host.AdvanceRealTime(kLimit - Elapsed() + 0.1);
    host.StepWith(0.0);
    ASSERT_TRUE(Wait([&] { return request->isDone(); }));
    EXPECT_EQ(request->result(), WebRequest::Result::ConnectionError);
    // Searching backwards from position 0 makes this a test of the beginning only. The byte count
    // after the bracket depends on timing and cannot be fixed.
    EXPECT_EQ(request->error().rfind("Timed out: the transfer took longer than 60 s (", 0), 0u) << request->error();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(folder.ListFiles().empty());
  }
}

TEST_F(WebRequestLimits, AnswerWithoutNewBytesEndsAtItsStallLimitOnly) {
  constexpr double kStall = 5.0;
  struct Case {
    const char* what;
    // Seconds given to SetStallTimeout; zero means no limit.
    double stall;
    bool ends;
  };
  // With no limits set the engine waits: its callers that run their own watchdog rely on that.
  const Case cases[] = {{"stall limit", kStall, true}, {"no limits", 0.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::LoopbackHttpServer server;
    // The server sends 40000 bytes and then holds the rest until Release, so the silence lasts as
    // long as the test wants.
    server.ServePaced("/paused", std::string(100000, 'y'), {40000});
    completions = 0;
    auto request = Request(server.Url("/paused"), true);
    request->SetStallTimeout(c.stall);
    request->Send();
    ASSERT_TRUE(Wait([&] { return request->downloadedBytes() >= 40000; }));
    // Stops at 4.9 seconds of silence, where both cases must still be running. The next 0.2 makes
    // it 5.1 and passes the limit.
    host.AdvanceRealTime(kStall - 0.1);
    host.StepWith(0.0);
    EXPECT_FALSE(request->isDone());
    host.AdvanceRealTime(0.2);
    host.StepWith(0.0);
    if (c.ends) {
      ASSERT_TRUE(Wait([&] { return request->isDone(); }));
      EXPECT_EQ(request->result(), WebRequest::Result::ConnectionError);
      // The whole message can be compared here, since the server holds at exactly 40000 bytes.
      EXPECT_EQ(request->error(), "Timed out: no data for 5 s (40000 bytes received)");
      EXPECT_TRUE(folder.ListFiles().empty());
    } else {
      // An hour of silence on the host's clock, to show that a request without limits does not
      // fall back on a hidden one.
      host.AdvanceRealTime(3600.0);
      host.StepWith(0.0);
      EXPECT_FALSE(request->isDone());
      server.Release();
      ASSERT_TRUE(Wait([&] { return request->isDone(); }));
      EXPECT_TRUE(request->succeeded()) << request->error();
      EXPECT_EQ(engine::Files::FileSize(target), 100000u);
      // The folder is shared by the rounds and the other case expects it empty, so the cases stay
      // independent of their order.
      ASSERT_TRUE(engine::Files::DeleteFile(target));
    }
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(WebRequestLimits, AnswersLargerThanTheirLimitFailAndKeepNothing) {
  testsupport::LoopbackHttpServer server;
  server.Serve("/big", std::string(300000, 'z'));
  const std::string local = folder.Join("big.bin");
  ASSERT_TRUE(engine::Files::WriteTextAtomic(local, std::string(300000, 'z')));
  struct Case {
    const char* what;
    std::string url;
    bool toFile;
    // The local file's size is known before it is read, so its message can name it; the web
    // messages name only the limit.
    std::string error;
  };
  const Case cases[] = {
      {"web answer to memory", server.Url("/big"), false, "The answer is larger than the limit of 100000 bytes"},
      {"web answer to a file", server.Url("/big"), true, "The answer is larger than the limit of 100000 bytes"},
      {"local file to memory", WebRequest::FileUrl(local), false,
       "Cannot read " + local + ": it is 300000 bytes, over the limit of 100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    completions = 0;
    auto request = Request(c.url, c.toFile);
    request->SetMaxBytes(100000);
    request->Send();
    ASSERT_TRUE(Wait([&] { return request->isDone(); }));
    // Too many bytes is a different kind of result from running out of time, which gives
    // ConnectionError.
    EXPECT_EQ(request->result(), WebRequest::Result::DataProcessingError);
    EXPECT_EQ(request->error(), c.error);
    EXPECT_TRUE(request->text().empty());
    // Looks at the target alone, because the local source file stays in the folder throughout.
    EXPECT_FALSE(engine::Files::Exists(target));
    EXPECT_EQ(completions, 1);
  }
  // At the limit the answer is whole.
  auto request = Request(server.Url("/big"), false);
  request->SetMaxBytes(300000);
  request->Send();
  ASSERT_TRUE(Wait([&] { return request->isDone(); }));
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->text().size(), 300000u);
}

TEST_F(WebRequestLimits, LocalAddressesThatAreNotRegularFilesFailAtOnceAndLaterReadsStillRun) {
  const std::string fifo = folder.Join("bundle.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string good = folder.Join("good.txt");
  ASSERT_TRUE(engine::Files::WriteTextAtomic(good, "whole"));
  // A pipe, a device and a directory: three things that can be named by a path but have no fixed
  // content to read.
  for (const std::string& path : {fifo, std::string("/dev/zero"), folder.path()}) {
    SCOPED_TRACE(path);
    auto refused = Request(WebRequest::FileUrl(path), false);
    refused->Send();
    // A FIFO with no writer would hold the worker at its open; a device would never end.
    ASSERT_TRUE(Wait([&] { return refused->isDone(); }));
    EXPECT_EQ(refused->result(), WebRequest::Result::ConnectionError);
    EXPECT_EQ(refused->error(), "Cannot read " + path + ": it is not a regular file");
    // A good read after each refusal shows that the refused path did not leave the worker blocked.
    auto later = Request(WebRequest::FileUrl(good), false);
    later->Send();
    ASSERT_TRUE(Wait([&] { return later->isDone(); }));
    EXPECT_EQ(later->text(), "whole");
  }
}
