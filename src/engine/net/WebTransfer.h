#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/WebRequest.h"

namespace engine {

// What the network worker hands back when a transfer ends.
struct WebTransferResult {
  WebRequest::Result result = WebRequest::Result::ConnectionError;
  long responseCode = 0;
  std::string error;
  std::string body;
  std::map<std::string, std::string> headers;
  std::uint64_t receivedBytes = 0;
  std::int64_t expectedBytes = -1;
};

// The part of a request the worker thread sees. Inputs are fixed before the worker gets it; the
// counters are written by the worker and read by the main thread once a frame.
struct WebTransfer {
  enum class Source { Http, File };

  std::uint64_t id = 0;
  Source source = Source::Http;
  WebRequest::Method method = WebRequest::Method::Get;
  std::string url;
  std::string filePath;  // for file:// reads
  std::string targetPath;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  double connectTimeout = 0.0;
  std::uint64_t maxBytes = 0;  // 0: no limit

  std::atomic<std::uint64_t> received{0};
  std::atomic<std::int64_t> expected{-1};
  std::atomic<bool> abortFlag{false};
  // Every byte is in; the worker is writing out and committing, so no watchdog applies.
  std::atomic<bool> finishing{false};

  // An abort and the final rename exclude each other: once Abort has returned, the target is never
  // written; once the result is committed, an abort comes too late and is ignored.
  bool RequestAbort() {
    std::lock_guard lock(commitMutex_);
    if (committed_) return false;
    abortFlag = true;
    return true;
  }
  template <class Commit>
  bool TryCommit(Commit&& commit) {
    std::lock_guard lock(commitMutex_);
    if (abortFlag) return false;
    if (!commit()) return false;
    committed_ = true;
    return true;
  }

 private:
  std::mutex commitMutex_;
  bool committed_ = false;
};

}  // namespace engine
