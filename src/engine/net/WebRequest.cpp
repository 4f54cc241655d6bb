/*
 * Builds requests, checks them and hands them to the engine's WebRequestService, then keeps the
 * outcome for callers. Send copies the settings into a WebTransfer, rejects addresses and targets
 * that cannot work, and either queues a failure for the next frame or starts the service. Finish
 * is where the result is stored and the completion callbacks run. The flags sent_ and done_ guard
 * the order: a request is sent at most once, and its first result stands.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/io/FileAddress.h"
#include "engine/net/WebRequestService.h"
#include "engine/net/WebTransfer.h"

namespace engine {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The local path of a file:// address, or nothing when it names none.
std::optional<std::string> FilePathOf(const std::string& url) {
  std::string_view rest = FileAddress::Rest(url);
  if (!rest.starts_with("/")) return std::nullopt;
  std::string path = FileAddress::Unescape(rest);
  // Tested after unescaping, because a NUL in the decoded path would end it early in C file calls
  // and so name another file.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

// Why a download target cannot be used, or empty when it can.
std::string TargetProblem(const std::string& target) {
  if (target.empty()) return "No target file given";
  std::filesystem::path path(target);
  std::string name = path.filename().string();
  // A path ending in a slash has an empty filename, so "saves/" is refused here even when no such
  // folder exists.
  if (name.empty() || name == "." || name == "..") return "The target is not a file name: " + target;
  std::error_code ec;
  // With the error code overload a target that does not exist yet gives false instead of throwing,
  // and so is accepted.
  if (std::filesystem::is_directory(path, ec)) return "The target is a folder: " + target;
  return {};
}

}  // namespace

WebRequest::WebRequest(Method method, std::string url, bool toFile, std::string targetPath, std::string body)
    : method_(method),
      url_(std::move(url)),
      toFile_(toFile),
      targetPath_(std::move(targetPath)),
      requestBody_(std::move(body)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  // The constructor is private, so std::make_shared could not call it. Shared ownership from the
  // start is what lets Send use shared_from_this.
  return std::shared_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url), false, {}, {}));
}

std::shared_ptr<WebRequest> WebRequest::GetToFile(std::string url, std::string targetPath) {
  return std::shared_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url), true, std::move(targetPath), {}));
}

std::shared_ptr<WebRequest> WebRequest::PostJson(std::string url, std::string json) {
  return std::shared_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url), false, {}, std::move(json)));
}

std::string WebRequest::FileUrl(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    // The percent sign is escaped too, so a literal "%20" in a file name becomes "%2520" and is
    // not taken for a space.
    if (c == '%' || c == '#' || c == '?' || c == ' ' || c < 0x20) {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    } else {
      url += static_cast<char>(c);
    }
  }
  return url;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  for (auto& [n, v] : requestHeaders_) {
    // A match ignores case and replaces only the value: setting "content-type" after
    // "Content-Type" leaves one header, under the first spelling.
    if (Lower(n) == Lower(name)) {
      v = value;
      return;
    }
  }
  requestHeaders_.emplace_back(name, value);
}

void WebRequest::Send() {
  if (sent_ || done_) return;
  sent_ = true;
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    // No service exists to delay this failure, so the completion callbacks run inside Send.
    Finish(Result::ConnectionError, 0, "No engine runs to carry the request", true);
    return;
  }
  auto& service = engine->Get<WebRequestService>();
  auto self = shared_from_this();

  auto transfer = std::make_shared<WebTransfer>();
  transfer->method = method_;
  transfer->url = url_;
  transfer->targetPath = targetPath_;
  transfer->body = requestBody_;
  transfer->headers = requestHeaders_;
  transfer->connectTimeout = connectTimeout_;
  transfer->maxBytes = maxBytes_;

  std::string problem;
  Result problemKind = Result::ConnectionError;
  std::string lowerUrl = Lower(url_.substr(0, std::min<size_t>(url_.size(), 8)));
  if (lowerUrl.starts_with("file://")) {
    auto path = FilePathOf(url_);
    if (!path) {
      problem = "Not a local file address: " + url_;
    } else {
      transfer->source = WebTransfer::Source::File;
      transfer->filePath = *path;
      if (method_ != Method::Get) problem = "Only reads are possible from a file address: " + url_;
    }
  } else if (!lowerUrl.starts_with("http://") && !lowerUrl.starts_with("https://")) {
    problem = "Unsupported address: " + url_;
  }
  if (problem.empty() && toFile_) {
    problemKind = Result::DataProcessingError;
    problem = TargetProblem(targetPath_);
    std::error_code ec;
    // Compares the files themselves, so two spellings or a link to one file also match. If the
    // target does not exist, the call reports an error through ec and returns false.
    if (problem.empty() && transfer->source == WebTransfer::Source::File &&
        std::filesystem::equivalent(transfer->filePath, targetPath_, ec)) {
      problem = "The source and the target are the same file: " + targetPath_;
    }
  }
  if (!problem.empty()) {
    service.FailOnNextFrame(self, problemKind, problem);
    return;
  }
  transfer_ = std::move(transfer);
  service.Start(self);
}

void WebRequest::Abort() {
  if (done_) return;
  if (!sent_) {
    // Marking it as sent makes a later Send return at once.
    sent_ = true;
    Finish(Result::Aborted, 0, "Request aborted", true);
    return;
  }
  if (service_) service_->Abort(*this);
}

void WebRequest::OnCompleted(std::function<void(WebRequest&)> callback) {
  if (done_) {
    callback(*this);
  } else {
    completed_.Add(std::move(callback));
  }
}

void WebRequest::OnProgress(std::function<void(WebRequest&)> callback) {
  progressed_.Add(std::move(callback));
}

float WebRequest::downloadProgress() const {
  if (done_ && result_ == Result::Success) return 1.0f;
  if (expectedBytes_ <= 0) return 0.0f;
  // The cap holds the value at 1 when more bytes arrive than were announced; 50 of 200 gives 0.25.
  return std::min(1.0f,
                  static_cast<float>(static_cast<double>(downloadedBytes_) / static_cast<double>(expectedBytes_)));
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
  auto it = responseHeaders_.find(Lower(name));
  if (it == responseHeaders_.end()) return std::nullopt;
  return it->second;
}

void WebRequest::Finish(Result result, long responseCode, std::string error, bool notify) {
  if (done_) return;
  // Set before the callbacks run, so a nested Finish returns early and an OnCompleted made from a
  // callback is called at once.
  done_ = true;
  result_ = result;
  responseCode_ = responseCode;
  error_ = std::move(error);
  if (notify) completed_.Invoke(*this);
  // Dropping the callbacks frees what they captured; one holding a shared_ptr to this request
  // would otherwise keep it alive for good.
  completed_.Clear();
  progressed_.Clear();
}

const char* WebRequest::ResultName(Result result) {
  switch (result) {
    case Result::InProgress: return "InProgress";
    case Result::Success: return "Success";
    case Result::ConnectionError: return "ConnectionError";
    case Result::ProtocolError: return "ProtocolError";
    case Result::DataProcessingError: return "DataProcessingError";
    case Result::Aborted: return "Aborted";
  }
  return "?";
}

}  // namespace engine
