/*
 * Runs an httplib server on a thread of its own and answers from memory in the ways a transfer can
 * go: whole, paced, cut short, trickled or echoed. Each Serve method registers a handler that
 * counts the hit and then answers. Handlers run on the server's threads, so the hits, the release
 * count and the stop flag share one mutex, and one condition variable wakes both the waiting
 * answers and the lifetime thread.
 */
#include "support/LoopbackHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

namespace testsupport {

struct LoopbackHttpServer::Threads {
  std::thread listener;
  std::thread lifetime;
  // Set once the listening loop has returned; the destructor polls it to know when calling stop
  // has worked.
  std::atomic<bool> listenerDone{false};
};

LoopbackHttpServer::LoopbackHttpServer()
    : server_(std::make_unique<httplib::Server>()), threads_(std::make_unique<Threads>()) {
  server_->set_read_timeout(5, 0);
  server_->set_write_timeout(5, 0);
  // One request per connection, so stopping never waits on an idle kept-alive client.
  server_->set_keep_alive_max_count(1);
  // Binding here and not in the thread makes the port known when the constructor returns, so Url
  // works at once.
  port_ = server_->bind_to_any_port("127.0.0.1");
  threads_->listener = std::thread([this] {
    server_->listen_after_bind();
    threads_->listenerDone = true;
  });
  threads_->lifetime = std::thread([this] {
    std::unique_lock lock(mutex_);
    // wait_for gives the predicate's value: true when the destructor set the flag first, false
    // when the 60 seconds ran out. Only in the second case does this thread stop the server
    // itself.
    if (!changed_.wait_for(lock, std::chrono::seconds(maxLifetimeSeconds), [this] { return stopping_; })) {
      stopping_ = true;
      changed_.notify_all();
      // Waiting answers need the mutex to wake up and leave, so it is not held during stop.
      lock.unlock();
      server_->stop();
    }
  });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The flag ends the lifetime wait at once, and after this join no other thread calls stop.
  threads_->lifetime.join();
  // The listener may not have started its loop yet; stop only takes once it runs.
  while (!threads_->listenerDone) {
    server_->stop();
    std::this_thread::yield();
  }
  threads_->listener.join();
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::CountHit(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto& [p, n] : hits_) {
    if (p == path) {
      ++n;
      return;
    }
  }
  // A path gets its entry with its first request, so Hits gives 0 for one not asked for yet.
  hits_.emplace_back(path, 1);
}

int LoopbackHttpServer::Hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (auto& [p, n] : hits_) {
    if (p == path) return n;
  }
  return 0;
}

void LoopbackHttpServer::Serve(const std::string& path, std::string body, int status, const std::string& contentType) {
  // The handler outlives this call and may answer several requests, so it shares ownership of one
  // body.
  auto shared = std::make_shared<std::string>(std::move(body));
  server_->Get(path, [this, path, shared, status, contentType](const httplib::Request&, httplib::Response& res) {
    CountHit(path);
    res.status = status;
    res.set_content(*shared, contentType.c_str());
  });
}

void LoopbackHttpServer::ServePaced(const std::string& path, std::string body, std::vector<size_t> pauseAt) {
  auto shared = std::make_shared<std::string>(std::move(body));
  // The provider below stops looking at the first pause beyond its offset, which is only right in
  // ascending order.
  std::sort(pauseAt.begin(), pauseAt.end());
  server_->Get(path, [this, path, shared, pauseAt](const httplib::Request&, httplib::Response& res) {
    CountHit(path);
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [this, shared, pauseAt](size_t offset, size_t, httplib::DataSink& sink) {
                               // A chunk ends at 64 KiB, at the next pause or at the body's end,
                               // whichever comes first. With 100000 bytes and pauses at 1000 and
                               // 70000, the chunks end at 1000, 66536, 70000 and 100000, so each
                               // pause falls exactly on the start of a chunk.
                               size_t end = std::min(shared->size(), offset + 64 * 1024);
                               for (size_t i = 0; i < pauseAt.size(); ++i) {
                                 // A wait that runs out or is stopped gives false, which ends the
                                 // transfer with the body incomplete. Two equal offsets are two
                                 // pauses and need two releases.
                                 if (pauseAt[i] == offset && !WaitForRelease(i)) return false;
                                 if (pauseAt[i] > offset) {
                                   end = std::min(end, pauseAt[i]);
                                   break;
                                 }
                               }
                               return sink.write(shared->data() + offset, end - offset);
                             });
  });
}

void LoopbackHttpServer::ServeCut(const std::string& path, std::string body, size_t cutAt) {
  auto shared = std::make_shared<std::string>(std::move(body));
  server_->Get(path, [this, path, shared, cutAt](const httplib::Request&, httplib::Response& res) {
    CountHit(path);
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [shared, cutAt](size_t offset, size_t, httplib::DataSink& sink) {
                               // The full length is already announced, so giving up here leaves
                               // the client with fewer bytes than it was promised.
                               if (offset >= cutAt) return false;
                               size_t end = std::min(cutAt, offset + 64 * 1024);
                               return sink.write(shared->data() + offset, end - offset);
                             });
  });
}

void LoopbackHttpServer::ServeCutWithoutLength(const std::string& path, std::string body, size_t cutAt) {
  // The body is cut before it is served, so the answer has nothing in it that tells of the missing
  // bytes.
  auto shared = std::make_shared<std::string>(body.substr(0, std::min(cutAt, body.size())));
  server_->Get(path, [this, path, shared](const httplib::Request&, httplib::Response& res) {
    CountHit(path);
    res.set_content_provider("application/octet-stream", [shared](size_t offset, httplib::DataSink& sink) {
      if (offset >= shared->size()) {
        // Without a length the provider itself has to say where the body ends; done makes this a
        // normal end, unlike the false in ServeCut.
        sink.done();
        return true;
      }
      const size_t end = std::min(shared->size(), offset + 64 * 1024);
      return sink.write(shared->data() + offset, end - offset);
    });
  });
}

void LoopbackHttpServer::ServeTrickle(const std::string& path, std::string body, std::chrono::milliseconds interval) {
  auto shared = std::make_shared<std::string>(std::move(body));
  server_->Get(path, [this, path, shared, interval](const httplib::Request&, httplib::Response& res) {
    CountHit(path);
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [this, shared, interval](size_t offset, size_t, httplib::DataSink& sink) {
                               // The first byte goes out at once, so 10 bytes at 100 ms take about
                               // 900 ms.
                               if (offset > 0 && !WaitUnlessStopping(interval)) return false;
                               return sink.write(shared->data() + offset, 1);
                             });
  });
}

bool LoopbackHttpServer::WaitUnlessStopping(std::chrono::milliseconds interval) {
  std::unique_lock lock(mutex_);
  // A full interval makes wait_for false and the result true. Release wakes this wait too, but the
  // predicate sends it back for the time that is left.
  return !changed_.wait_for(lock, interval, [this] { return stopping_; });
}

void LoopbackHttpServer::ServeEcho(const std::string& path, const std::string& echoHeader) {
  server_->Post(path, [this, path, echoHeader](const httplib::Request& req, httplib::Response& res) {
    CountHit(path);
    // A header the request lacks comes back as an empty string. The body becomes a JSON string, so
    // it must be valid UTF-8 or dump throws.
    nlohmann::json answer = {{"method", req.method},
                             {"body", req.body},
                             {"contentType", req.get_header_value("Content-Type")},
                             {"header", req.get_header_value(echoHeader.c_str())}};
    res.set_content(answer.dump(), "application/json");
  });
}

void LoopbackHttpServer::Release() {
  {
    std::lock_guard lock(mutex_);
    // A count and not a flag, so a release given before the answer reaches its pause is kept. The
    // paced answers all share it and it never goes back, so a later request runs through pauses
    // already released.
    ++released_;
  }
  changed_.notify_all();
}

// Pause 0 needs one release, pause 1 needs two, and so on.
bool LoopbackHttpServer::WaitForRelease(size_t pauseIndex) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(pauseLimitSeconds),
                    [this, pauseIndex] { return stopping_ || released_ > pauseIndex; });
  // The wait also ends on a stop or after the time limit, so the outcome is checked again; a stop
  // wins over a release.
  return !stopping_ && released_ > pauseIndex;
}

}  // namespace testsupport
