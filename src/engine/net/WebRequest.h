#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"

namespace engine {

class WebRequestService;
struct WebTransfer;

// One HTTP(S) or file:// request. It runs on the network worker; everything the game sees (progress,
// result, callbacks) changes only at the start of a frame, on the main thread.
//
//   auto request = engine::WebRequest::GetToFile(url, path);
//   request->OnCompleted([](engine::WebRequest& r) { ... r.succeeded() ... });
//   request->Send();
//
// A download to a file goes to a temporary file beside the target and is renamed into place only
// after a complete 2xx answer; on any failure nothing is left at the target.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Method { Get, Post };
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError, Aborted };

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> GetToFile(std::string url, std::string targetPath);
  // Posts the text as the body with "Content-Type: application/json" unless a header says otherwise.
  static std::shared_ptr<WebRequest> PostJson(std::string url, std::string json);

  // A file:// address for a local path, with the characters that would be misread escaped.
  static std::string FileUrl(const std::string& path);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Settings; they take effect at Send.
  void SetRequestHeader(const std::string& name, const std::string& value);
  void SetConnectTimeout(double seconds) { connectTimeout_ = seconds; }
  // Limits of a network answer on Time::transferTime, checked once a frame: the whole transfer
  // (however steadily its bytes come) and the longest time without a received byte. 0, the
  // default, means none. A broken limit ends the request as a ConnectionError whose text starts
  // "Timed out", with nothing left at the target.
  void SetTimeout(double seconds) { timeout_ = seconds; }
  void SetStallTimeout(double seconds) { stallTimeout_ = seconds; }
  // Longest body accepted, in memory or in the target file; 0 means none. A longer one fails as a
  // DataProcessingError and nothing is kept.
  void SetMaxBytes(std::uint64_t bytes) { maxBytes_ = bytes; }

  // Starts the request. A request that cannot start (bad address or target) fails on the next
  // frame like any other failure. Sending twice does nothing.
  void Send();
  // Stops the transfer; the request then ends as Aborted on a later frame with no file left
  // behind. Does nothing once the transfer has finished.
  void Abort();

  // Called on the frame loop once, when the request ends (at once when it already has).
  void OnCompleted(std::function<void(WebRequest&)> callback);
  // Called on the frame loop in each frame in which more bytes arrived.
  void OnProgress(std::function<void(WebRequest&)> callback);

  const std::string& url() const { return url_; }
  Method method() const { return method_; }
  const std::string& targetPath() const { return targetPath_; }
  bool isSent() const { return sent_; }
  bool isDone() const { return done_; }
  Result result() const { return result_; }
  bool succeeded() const { return result_ == Result::Success; }
  // 0..1 from the received bytes and the announced length (0 while the length is unknown); 1 when
  // the request succeeded.
  float downloadProgress() const;
  std::uint64_t downloadedBytes() const { return downloadedBytes_; }
  // The announced length, -1 when none was given.
  std::int64_t expectedBytes() const { return expectedBytes_; }
  // HTTP status (200 for a file:// read that worked, 0 when no answer came).
  long responseCode() const { return responseCode_; }
  // Empty on success; otherwise what went wrong ("HTTP/1.1 404 Not Found", "Request aborted", ...).
  const std::string& error() const { return error_; }
  // The body of a request to memory (also of an error answer); empty for downloads to a file.
  const std::string& text() const { return body_; }
  std::span<const unsigned char> data() const {
    return {reinterpret_cast<const unsigned char*>(body_.data()), body_.size()};
  }
  std::string TakeText() { return std::move(body_); }
  // Response header by case-insensitive name.
  std::optional<std::string> GetResponseHeader(const std::string& name) const;
  const std::map<std::string, std::string>& responseHeaders() const { return responseHeaders_; }

  static const char* ResultName(Result result);

 private:
  friend class WebRequestService;
  WebRequest(Method method, std::string url, bool toFile, std::string targetPath, std::string body);

  void Finish(Result result, long responseCode, std::string error, bool notify);

  Method method_;
  std::string url_;
  bool toFile_;
  std::string targetPath_;
  std::string requestBody_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  double connectTimeout_ = 15.0;
  double timeout_ = 0.0;
  double stallTimeout_ = 0.0;
  std::uint64_t maxBytes_ = 0;
  // Transfer-clock times of the start and of the last received byte, and why the watchdog ended
  // the transfer (empty while it has not).
  double startTime_ = 0.0;
  double lastDataTime_ = 0.0;
  std::string timedOut_;

  bool sent_ = false;
  bool done_ = false;
  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::string body_;
  std::map<std::string, std::string> responseHeaders_;
  std::uint64_t downloadedBytes_ = 0;
  std::int64_t expectedBytes_ = -1;

  std::uint64_t id_ = 0;
  WebRequestService* service_ = nullptr;
  std::shared_ptr<WebTransfer> transfer_;
  Event<WebRequest&> completed_;
  Event<WebRequest&> progressed_;
};

}  // namespace engine
