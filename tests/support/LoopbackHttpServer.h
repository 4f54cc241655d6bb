#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

// An HTTP server on 127.0.0.1 at a free port, for the tests that need real transfers. Answers come
// from memory. It stops when destroyed, and by itself after maxLifetimeSeconds in any case; a paused
// answer waits for Release at most pauseLimitSeconds.
class LoopbackHttpServer {
 public:
  static constexpr int maxLifetimeSeconds = 60;
  static constexpr int pauseLimitSeconds = 10;

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:port" + path
  std::string Url(const std::string& path) const;

  void Serve(const std::string& path, std::string body, int status = 200,
             const std::string& contentType = "application/octet-stream");
  // Sends the body in chunks and stops before each offset in pauseAt until Release is called.
  void ServePaced(const std::string& path, std::string body, std::vector<size_t> pauseAt);
  // Announces the whole body's length, sends its first cutAt bytes and closes the connection.
  void ServeCut(const std::string& path, std::string body, size_t cutAt);
  // Sends the body without announcing a length, only its first cutAt bytes, and closes the
  // connection as if the whole body had been sent.
  void ServeCutWithoutLength(const std::string& path, std::string body, size_t cutAt);
  // Announces the whole body's length and sends it one byte per interval of wall-clock time; it
  // ends with the body, or as soon as the client leaves or the server stops.
  void ServeTrickle(const std::string& path, std::string body, std::chrono::milliseconds interval);
  // Answers a POST with {"method", "body", "contentType", "header"}: header is the value of the
  // request header named echoHeader.
  void ServeEcho(const std::string& path, const std::string& echoHeader);
  // Lets a paced answer go on to its next pause.
  void Release();
  // How many requests reached this path.
  int Hits(const std::string& path) const;

 private:
  bool WaitForRelease(size_t pauseIndex);
  // Waits for the interval; false when the server stops meanwhile.
  bool WaitUnlessStopping(std::chrono::milliseconds interval);
  void CountHit(const std::string& path);

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  size_t released_ = 0;
  bool stopping_ = false;
  std::vector<std::pair<std::string, int>> hits_;
  struct Threads;
  std::unique_ptr<Threads> threads_;
};

}  // namespace testsupport
