/*
 * Runs web requests from Send to their completion callback against a loopback server, local files
 * and bad addresses, and checks result, response code, body, progress and what is left on disk.
 * Send only starts a request; its outcome shows in later frames, so the tests step the host until
 * the request is done. They often step a few frames more, to catch a callback that fires twice.
 * The server can hold an answer at chosen byte counts until it is released, which makes states in
 * the middle of a transfer repeatable. The last test covers the reachability status and its nested
 * overrides.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestService.h"
#include "platform/headless/HeadlessHost.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"
#include "support/WorkerWait.h"

using engine::WebRequest;
using testsupport::StepUntilWorkersDone;

namespace {

// Makes bytes that look random but are the same on each call with the same size. A lost, repeated
// or shifted block in a download therefore shows up when the bodies are compared, which a body of
// one repeated letter would hide.
std::string PatternBytes(size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 12345;
  for (auto& c : bytes) {
    // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
    // platform.
    x = x * 1664525u + 1013904223u;
    // Takes the top eight bits, because the low bits of such a generator repeat after very few
    // steps.
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

// 5242880 bytes, which divides evenly by four, so the quarter marks below are whole numbers.
constexpr size_t fiveMegabytes = 5 * 1024 * 1024;

struct Outcome {
  int completions = 0;
};

// Has to be called before Send so that no completion is missed. The callback holds its own share
// of the counter, so the counter outlives whichever of the test and the request lets go first.
std::shared_ptr<Outcome> CountCompletions(WebRequest& request) {
  auto outcome = std::make_shared<Outcome>();
  request.OnCompleted([outcome](WebRequest&) { ++outcome->completions; });
  return outcome;
}

}  // namespace

TEST(WebRequests, DownloadToFileReportsRisingProgressAndLandsWhole) {
  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
  testsupport::LoopbackHttpServer server;
  const std::string body = PatternBytes(fiveMegabytes);
  // Holds at 1310720, 2621440 and 3932160 bytes.
  const std::vector<size_t> pauses = {fiveMegabytes / 4, fiveMegabytes / 2, fiveMegabytes * 3 / 4};
  server.ServePaced("/song.mp3", body, pauses);

  const std::string target = folder.Join("Songs/abc.mp3");
  auto request = WebRequest::GetToFile(server.Url("/song.mp3"), target);
  std::vector<float> seen;
  request->OnProgress([&](WebRequest& r) { seen.push_back(r.downloadProgress()); });
  auto outcome = CountCompletions(*request);
  request->Send();

  // The server holds at each pause, so each quarter is seen before the file can be complete.
  for (size_t pause : pauses) {
    ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return request->downloadedBytes() >= pause; }));
    // Exact equality is possible only because the server sends nothing past the pause until it is
    // released.
    EXPECT_EQ(request->downloadedBytes(), pause);
    EXPECT_FLOAT_EQ(request->downloadProgress(), static_cast<float>(pause) / fiveMegabytes);
    EXPECT_FALSE(request->isDone());
    // The bytes are collected elsewhere until the download is whole, so nobody can open half a
    // song under its final name.
    EXPECT_FALSE(engine::Files::Exists(target));
    // Lets the server go on to its next pause, or to the end after the third one.
    server.Release();
  }
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return request->isDone(); }));

  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->downloadedBytes(), fiveMegabytes);
  EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
  EXPECT_EQ(outcome->completions, 1);
  // At least one report for each of the three pauses and one for the end.
  ASSERT_GE(seen.size(), 4u);
  // Strictly rising: a progress report without new progress would fail here.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(engine::Files::ReadText(target), body);
  // The temporary file must be gone too, and the missing Songs folder has been created on the way.
  EXPECT_EQ(folder.ListFiles(), (std::vector<std::string>{"Songs/abc.mp3"}));
  // A download to a file does not keep a second copy of the body in memory.
  EXPECT_TRUE(request->text().empty());

  request->Abort();  // too late: it already landed
  host.Step(3);
  EXPECT_TRUE(request->succeeded());
  EXPECT_TRUE(engine::Files::Exists(target));
  EXPECT_EQ(outcome->completions, 1);
}

// The server is never released here, so the download cannot finish by itself and only the abort
// can end it.
TEST(WebRequests, DownloadAbortedHalfwayLeavesNothingAndFailsOnce) {
  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
  testsupport::LoopbackHttpServer server;
  server.ServePaced("/song.mp3", PatternBytes(fiveMegabytes), {fiveMegabytes / 2});

  const std::string target = folder.Join("abc.mp3");
  auto request = WebRequest::GetToFile(server.Url("/song.mp3"), target);
  auto outcome = CountCompletions(*request);
  request->Send();
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return request->downloadProgress() >= 0.5f; }));
  EXPECT_FALSE(folder.List().empty());  // the temporary file is being written
  request->Abort();
  // The abort need not take effect within the call, so the test waits for the request to report
  // its end.
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return request->isDone(); }));
  host.Step(5);

  EXPECT_EQ(request->result(), WebRequest::Result::Aborted);
  EXPECT_FALSE(request->error().empty());
  EXPECT_EQ(outcome->completions, 1);
  // List names folders as well as files, so this is stricter than ListFiles: not even an empty
  // folder may remain.
  EXPECT_TRUE(folder.List().empty());
}

TEST(WebRequests, FailedDownloadsLeaveNoFileAndFailOnce) {
  platform::HeadlessHost host;
  testsupport::LoopbackHttpServer server;
  const std::string body = PatternBytes(300 * 1024);
  server.Serve("/missing", "<html>Not here</html>", 404, "text/html");
  server.Serve("/broken", "<html>Oops</html>", 500, "text/html");
  // Promises the whole body but breaks the connection after half of it, 153600 of 307200 bytes.
  server.ServeCut("/cut", body, body.size() / 2);
  int closedPort = 0;
  {
    // Borrows a port from a server that is gone at the end of this block, which leaves an address
    // where nobody should be listening.
    testsupport::LoopbackHttpServer gone;
    closedPort = gone.port();
  }

  struct Case {
    std::string name;
    std::string url;
    WebRequest::Result result;
    // The cut answer still has 200, since its headers arrived before the break. It is 0 when no
    // answer came at all.
    long code;
  };
  const std::vector<Case> cases = {
      {"error page", server.Url("/missing"), WebRequest::Result::ProtocolError, 404},
      {"server error", server.Url("/broken"), WebRequest::Result::ProtocolError, 500},
      {"cut halfway", server.Url("/cut"), WebRequest::Result::ConnectionError, 200},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(closedPort) + "/x", WebRequest::Result::ConnectionError,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so a leftover file is blamed on the case that made it.
    testsupport::ScratchFolder folder;
    auto request = WebRequest::GetToFile(c.url, folder.Join("file.bin"));
    auto outcome = CountCompletions(*request);
    request->Send();
    ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return request->isDone(); }));
    host.Step(5);
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_FALSE(request->error().empty());
    EXPECT_EQ(outcome->completions, 1);
    EXPECT_TRUE(folder.List().empty());
  }
}

// The existing file may be replaced only by a complete download. Writing straight into the target
// would destroy the old content as soon as the first bytes came.
TEST(WebRequests, FailedDownloadKeepsTheFileAlreadyThere) {
  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
  testsupport::LoopbackHttpServer server;
  server.ServeCut("/cut", PatternBytes(200 * 1024), 1000);
  const std::string target = folder.Join("abc.mid");
  ASSERT_TRUE(engine::Files::WriteTextAtomic(target, "old chart"));

  auto request = WebRequest::GetToFile(server.Url("/cut"), target);
  request->Send();
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return request->isDone(); }));
  EXPECT_FALSE(request->succeeded());
  EXPECT_EQ(engine::Files::ReadText(target), "old chart");
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"abc.mid"}));
}

TEST(WebRequests, GetToMemoryGivesBodyCodeAndHeadersAlsoOfAnErrorPage) {
  platform::HeadlessHost host;
  testsupport::LoopbackHttpServer server;
  server.Serve("/config.json", R"({"a":1})", 200, "application/json");
  server.Serve("/missing", "gone", 404, "text/plain");

  auto ok = WebRequest::Get(server.Url("/config.json"));
  auto missing = WebRequest::Get(server.Url("/missing"));
  ok->Send();
  missing->Send();
  // Both requests are under way together, so this also shows that their answers are not mixed up.
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return ok->isDone() && missing->isDone(); }));

  EXPECT_TRUE(ok->succeeded()) << ok->error();
  EXPECT_EQ(ok->text(), R"({"a":1})");
  // The body {"a":1} is seven characters long, and the expected size below must agree with it.
  EXPECT_EQ(ok->data().size(), 7u);
  // Header names are matched without regard to upper or lower case.
  EXPECT_EQ(ok->GetResponseHeader("content-TYPE"), "application/json");
  EXPECT_EQ(ok->expectedBytes(), 7);

  EXPECT_EQ(missing->result(), WebRequest::Result::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_NE(missing->error().find("404"), std::string::npos);
  // In memory the body of an error page is kept, so a caller can read what the server said. A
  // download to a file leaves nothing in the same situation.
  EXPECT_EQ(missing->text(), "gone");
}

TEST(WebRequests, PostSendsJsonWithHeaders) {
  platform::HeadlessHost host;
  testsupport::LoopbackHttpServer server;
  // The server answers with a JSON description of the request it got, including the value of the
  // header named here.
  server.ServeEcho("/events", "X-Game-Key");

  const std::string json = R"({"event":"song_start","id":7})";
  auto request = WebRequest::PostJson(server.Url("/events"), json);
  request->SetRequestHeader("X-Game-Key", "k-42");
  request->Send();
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return request->isDone(); }));

  // Stops the test on failure, because parsing an answer that is not JSON would throw.
  ASSERT_TRUE(request->succeeded()) << request->error();
  auto echo = nlohmann::json::parse(request->text());
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["body"], json);
  // The test never sets this header itself; PostJson adds it.
  EXPECT_EQ(echo["contentType"], "application/json");
  EXPECT_EQ(echo["header"], "k-42");
}

TEST(WebRequests, FileAddressesAreReadOnTheWorker) {
  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
  // Characters that an address would otherwise misread.
  const std::string source = folder.Join("my song #1 100%.mp3");
  const std::string body = PatternBytes(700 * 1024);
  ASSERT_TRUE(engine::Files::WriteTextAtomic(source, body));

  // FileUrl has to escape the path: a bare # would start a fragment and a bare % an escape
  // sequence, and either would name another file.
  auto toMemory = WebRequest::Get(WebRequest::FileUrl(source));
  // The copy folder does not exist yet, so the download has to create it.
  auto toFile = WebRequest::GetToFile(WebRequest::FileUrl(source), folder.Join("copy/abc.mp3"));
  auto missing = WebRequest::Get(WebRequest::FileUrl(folder.Join("nothing.mp3")));
  auto outcome = CountCompletions(*missing);
  toMemory->Send();
  toFile->Send();
  missing->Send();
  EXPECT_FALSE(toMemory->isDone());  // never within the call, even for a local file
  ASSERT_TRUE(StepUntilWorkersDone(host, [&] { return toMemory->isDone() && toFile->isDone() && missing->isDone(); }));

  EXPECT_TRUE(toMemory->succeeded()) << toMemory->error();
  EXPECT_EQ(toMemory->text(), body);
  // A local read that works reports 200, so callers can treat both kinds of address alike.
  EXPECT_EQ(toMemory->responseCode(), 200);
  EXPECT_TRUE(toFile->succeeded()) << toFile->error();
  EXPECT_EQ(engine::Files::ReadText(folder.Join("copy/abc.mp3")), body);
  EXPECT_EQ(missing->result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(outcome->completions, 1);
  // The source is still there: a file address is copied, not moved. The missing one has left no
  // trace.
  EXPECT_EQ(folder.ListFiles(), (std::vector<std::string>{"copy/abc.mp3", "my song #1 100%.mp3"}));
}

// These requests can be refused without any network. The refusal still waits for the next frame,
// so a caller's callback does not run inside its own call to Send.
TEST(WebRequests, BadTargetsAndAddressesFailOnTheNextFrameWithoutSending) {
  platform::HeadlessHost host;
  testsupport::ScratchFolder folder;
  testsupport::LoopbackHttpServer server;
  server.Serve("/x", "x");
  std::filesystem::create_directories(folder.Join("Songs"));

  struct Case {
    std::string name;
    std::string url;
    std::string target;
  };
  const std::vector<Case> cases = {
      {"empty target", server.Url("/x"), ""},
      {"folder target", server.Url("/x"), folder.Join("Songs")},
      {"folder-like target", server.Url("/x"), folder.Join("Songs/..")},
      {"unknown scheme", "ftp://127.0.0.1/x", folder.Join("a.bin")},
      {"relative file address", "file://relative/path", folder.Join("a.bin")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = WebRequest::GetToFile(c.url, c.target);
    auto outcome = CountCompletions(*request);
    request->Send();
    EXPECT_FALSE(request->isDone());
    // Exactly one frame and no waiting loop, since no worker is needed to find the mistake.
    host.Step();
    EXPECT_TRUE(request->isDone());
    EXPECT_FALSE(request->succeeded());
    EXPECT_FALSE(request->error().empty());
    host.Step(2);
    EXPECT_EQ(outcome->completions, 1);
  }
  // Three of the cases have a working address and a bad target, so a request sent before the
  // target was checked would be counted here.
  EXPECT_EQ(server.Hits("/x"), 0);
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"Songs"}));
}

TEST(WebRequests, ShutdownAbortsRunningRequestsAndCleansUp) {
  testsupport::ScratchFolder folder;
  testsupport::LoopbackHttpServer server;
  server.ServePaced("/song.mp3", PatternBytes(1024 * 1024), {512 * 1024});
  // Held by pointer so that the test can destroy the host while the request lives on.
  auto host = std::make_unique<platform::HeadlessHost>();
  auto request = WebRequest::GetToFile(server.Url("/song.mp3"), folder.Join("abc.mp3"));
  auto outcome = CountCompletions(*request);
  request->Send();
  // The server holds at half of the body, so the request is certain to be still running when the
  // host goes.
  ASSERT_TRUE(StepUntilWorkersDone(*host, [&] { return request->downloadedBytes() > 0; }));
  EXPECT_EQ(host->engine().Get<engine::WebRequestService>().runningCount(), 1);

  // No frame can follow this, so the destructor itself has to end the request and remove its
  // temporary file.
  host.reset();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), WebRequest::Result::Aborted);
  EXPECT_EQ(outcome->completions, 0);  // nobody is left to hear it
  EXPECT_TRUE(folder.List().empty());
}

TEST(Reachability, OverrideWinsAndScopesRestoreIt) {
  using Status = engine::Reachability::Status;
  // The machine running the test may be online or offline, so its real status is remembered and
  // compared at the end instead of being assumed.
  Status system = engine::Reachability::Get();
  EXPECT_NE(system, Status::ViaCarrier);  // the desktop has no carrier
  {
    engine::Reachability::ScopedOverride none(Status::None);
    EXPECT_EQ(engine::Reachability::Get(), Status::None);
    EXPECT_FALSE(engine::Reachability::IsReachable());
    {
      engine::Reachability::ScopedOverride carrier(Status::ViaCarrier);
      EXPECT_EQ(engine::Reachability::Get(), Status::ViaCarrier);
      EXPECT_TRUE(engine::Reachability::IsReachable());
    }
    // Leaving the inner scope brings back the outer override, not the system's status.
    EXPECT_EQ(engine::Reachability::Get(), Status::None);
  }
  EXPECT_FALSE(engine::Reachability::CurrentOverride().has_value());
  EXPECT_EQ(engine::Reachability::Get(), system);
}
