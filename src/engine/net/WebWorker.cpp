/*
 * Moves bytes for HTTP and file transfers on one thread and hands back one result for each. Start
 * queues a transfer under the mutex and wakes the thread; Run turns it into a Job through Begin,
 * lets curl's callbacks or StepFile fill memory or a temporary file, and closes it with Remove and
 * then Finish. Remove releases the source side, while Finish settles the output file and delivers.
 * Jobs belong to the worker thread alone; other threads reach it through incoming_, stop_, the
 * transfer's atomic fields and the curl wakeup.
 */
#include "engine/net/WebWorker.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>

namespace engine {

// Working state of one transfer. Curl keeps raw pointers to it, so each Job lives in its own heap
// block and stays put when jobs_ grows. The body goes to fd if there is a target path, otherwise
// to memory.
struct WebWorker::Job {
  std::shared_ptr<WebTransfer> t;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // A value of zero or more marks a file transfer that Run still has to step.
  int sourceFd = -1;
  int fd = -1;
  std::string tempPath;
  std::string memory;
  std::map<std::string, std::string> headers;
  std::string statusLine;
  // A curl callback can only refuse data, which curl reports as a general write error; this flag
  // and writeError keep the real cause for FinishHttp.
  bool writeFailed = false;
  std::string writeError;
  // Finished jobs stay in jobs_ until the end of the pass, so loops over the list are not
  // disturbed.
  bool finished = false;
};

namespace {

CURLM* Multi(void* multi) {
  return static_cast<CURLM*>(multi);
}

// A write may take only part of the data: if 600 of 1000 bytes are accepted, the loop goes on with
// the remaining 400. On false, errno still holds the cause for the caller's message.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string OverLimit(std::uint64_t limit) {
  return "The answer is larger than the limit of " + std::to_string(limit) + " bytes";
}

WebTransferResult Failure(WebRequest::Result result, std::string error, long responseCode = 0) {
  WebTransferResult r;
  r.result = result;
  r.error = std::move(error);
  r.responseCode = responseCode;
  return r;
}

}  // namespace

WebWorker::WebWorker(Deliver deliver) : deliver_(std::move(deliver)) {
  static std::once_flag curlInit;
  // Curl's global setup is wanted once per process, before other curl calls, however many workers
  // are made.
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  // Started last, because Run uses multi_ at once.
  thread_ = std::thread([this] { Run(); });
}

WebWorker::~WebWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // A thread waiting in poll would otherwise notice stop_ only when the wait ends. The multi
  // handle is freed after the join, since Run uses it until it returns.
  Wake();
  if (thread_.joinable()) thread_.join();
  curl_multi_cleanup(Multi(multi_));
}

void WebWorker::Start(std::shared_ptr<WebTransfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(transfer));
  }
  Wake();
}

void WebWorker::Wake() {
  // One of the few multi calls that curl allows from another thread while the handle is in use.
  curl_multi_wakeup(Multi(multi_));
}

// Each pass takes in new transfers, drops aborted ones, lets curl work, reads one chunk per file,
// sweeps out finished jobs and then waits.
void WebWorker::Run() {
  for (;;) {
    std::vector<std::shared_ptr<WebTransfer>> fresh;
    bool stopping = false;
    {
      std::lock_guard lock(mutex_);
      fresh.swap(incoming_);
      stopping = stop_;
    }
    if (stopping) {
      // These never became jobs, so there is nothing to clean up, but their requests still get an
      // answer.
      for (auto& t : fresh) deliver_(t->id, Failure(WebRequest::Result::Aborted, "Request aborted"));
      for (auto& job : jobs_) {
        if (job->finished) continue;
        Remove(*job);
        Finish(*job, Failure(WebRequest::Result::Aborted, "Request aborted"));
      }
      jobs_.clear();
      return;
    }
    for (auto& t : fresh) {
      auto job = std::make_unique<Job>();
      job->t = std::move(t);
      Begin(std::move(job));
    }
    for (auto& job : jobs_) {
      // Runs after Begin, so a transfer aborted while it was queued ends before curl performs any
      // of it.
      if (job->finished || !job->t->abortFlag) continue;
      Remove(*job);
      Finish(*job, Failure(WebRequest::Result::Aborted, "Request aborted"));
    }

    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Copied out first: removing the handle in FinishHttp makes msg invalid.
      CURL* easy = msg->easy_handle;
      int code = msg->data.result;
      Job* job = nullptr;
      // Gets back the Job pointer that Begin stored with CURLOPT_PRIVATE.
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &job);
      if (job && !job->finished) FinishHttp(*job, code);
    }

    bool fileWork = false;
    for (auto& job : jobs_) {
      if (job->finished || job->sourceFd < 0) continue;
      // One chunk per pass keeps a large file from holding up the HTTP transfers.
      StepFile(*job);
      fileWork = fileWork || !job->finished;
    }
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->finished; }), jobs_.end());
    // Does not wait while a file has more to read. Otherwise sleeps up to 1000 ms, or less if a
    // socket becomes ready, a curl timer is due or Wake is called.
    curl_multi_poll(Multi(multi_), nullptr, 0, fileWork ? 0 : 1000, nullptr);
  }
}

void WebWorker::Begin(std::unique_ptr<Job> owned) {
  Job& job = *owned;
  // Stored before anything can fail, so the early exits below need only call Finish and the sweep
  // in Run frees the job.
  jobs_.push_back(std::move(owned));
  WebTransfer& t = *job.t;
  if (!t.targetPath.empty()) {
    std::error_code ec;
    std::filesystem::path target(t.targetPath);
    // The error code is not examined; if the directory is missing, the open below fails and gives
    // the reason.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Lies beside the target so that the final rename stays within one directory. The id keeps
    // downloads to the same target apart: "a/b.bin" with id 7 uses "a/b.bin.7.part".
    job.tempPath = t.targetPath + "." + std::to_string(t.id) + ".part";
    job.fd = ::open(job.tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (job.fd < 0) {
      std::string reason = std::strerror(errno);
      // With no name left, Finish has no temporary file to delete.
      job.tempPath.clear();
      Finish(job, Failure(WebRequest::Result::DataProcessingError, "Cannot write " + t.targetPath + ": " + reason));
      return;
    }
  }

  if (t.source == WebTransfer::Source::File) {
    // Without O_NONBLOCK the open of a FIFO with no writer would hold this thread, and with it
    // every later transfer, for good.
    job.sourceFd = ::open(t.filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (job.sourceFd < 0 || ::fstat(job.sourceFd, &st) != 0 || !S_ISREG(st.st_mode)) {
      std::string reason = job.sourceFd < 0 ? std::strerror(errno) : "it is not a regular file";
      if (job.sourceFd >= 0) ::close(job.sourceFd);
      // Marked closed so that neither Remove nor the file loop in Run touches the descriptor
      // again.
      job.sourceFd = -1;
      Finish(job, Failure(WebRequest::Result::ConnectionError, "Cannot read " + t.filePath + ": " + reason));
      return;
    }
    if (t.maxBytes > 0 && static_cast<std::uint64_t>(st.st_size) > t.maxBytes) {
      ::close(job.sourceFd);
      job.sourceFd = -1;
      Finish(job, Failure(WebRequest::Result::DataProcessingError,
                          "Cannot read " + t.filePath + ": it is " + std::to_string(st.st_size) +
                              " bytes, over the limit of " + std::to_string(t.maxBytes)));
      return;
    }
    t.expected = static_cast<std::int64_t>(st.st_size);
    // No curl handle is needed; Run finds the job by its sourceFd.
    return;
  }

  CURL* easy = curl_easy_init();
  if (!easy) {
    Finish(job, Failure(WebRequest::Result::ConnectionError, "Cannot start the transfer"));
    return;
  }
  job.easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorBuffer);
  // Keeps curl from using signals for timeouts, which does not suit a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same schemes, so an answer cannot lead the transfer to a local file.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (t.connectTimeout > 0)
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.connectTimeout * 1000));

  // Returning anything but n makes curl end the transfer. The lambda captures nothing, as it must
  // become a C function pointer, so its state comes through user.
  curl_write_callback onBody = [](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* j = static_cast<Job*>(user);
    size_t n = size * count;
    if (j->t->abortFlag) return 0;
    curl_off_t length = -1;
    curl_easy_getinfo(j->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    const std::uint64_t limit = j->t->maxBytes;
    // Refuses by what has arrived or by the announced length. With a limit of 1000, 900 received
    // and 200 more make 1100 and stop it; an announced 5000 stops it at the first bytes.
    if (limit > 0 && (j->t->received + n > limit || (length > 0 && static_cast<std::uint64_t>(length) > limit))) {
      j->writeFailed = true;
      j->writeError = OverLimit(limit);
      // Swapping with an empty string gives the memory back, where clear() could keep the
      // capacity.
      std::string().swap(j->memory);
      return 0;
    }
    if (j->fd >= 0) {
      if (!WriteAll(j->fd, data, n)) {
        j->writeFailed = true;
        j->writeError = "Cannot write " + j->t->targetPath + ": " + std::strerror(errno);
        return 0;
      }
    } else {
      // No exception may cross the transfer library's C frames.
      try {
        j->memory.append(data, n);
      } catch (const std::bad_alloc&) {
        j->writeFailed = true;
        // Worked out before the buffer is released, because its size is part of the message.
        const std::size_t wanted = j->memory.size() + n;
        std::string().swap(j->memory);
        j->writeError = "Not enough memory for the answer (" + std::to_string(wanted) + " bytes)";
        return 0;
      }
    }
    j->t->expected = static_cast<std::int64_t>(length);
    j->t->received += n;
    return n;
  };
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);

  curl_write_callback onHeader = [](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* j = static_cast<Job*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      // A new answer (after a redirect or an interim one) replaces the headers seen so far.
      j->statusLine = Trim(line);
      j->headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      // Lower-case keys make lookups independent of the server's spelling; if a name repeats, the
      // last value wins.
      j->headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    return n;
  };
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &job);

  bool hasContentType = false;
  for (auto& [name, value] : t.headers) {
    if (Lower(name) == "content-type") hasContentType = true;
    job.headerList = curl_slist_append(job.headerList, (name + ": " + value).c_str());
  }
  if (t.method == WebRequest::Method::Post) {
    if (!hasContentType) job.headerList = curl_slist_append(job.headerList, "Content-Type: application/json");
    // No waiting for a "100 Continue" before larger bodies.
    job.headerList = curl_slist_append(job.headerList, "Expect:");
    // Set before the body is copied: without a size curl would measure the text up to its first
    // zero byte and cut binary data short.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t.body.c_str());
  }
  // Curl does not copy this list, so the job keeps it until Remove has freed the handle.
  if (job.headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job.headerList);
  curl_multi_add_handle(Multi(multi_), easy);
}

void WebWorker::StepFile(Job& job) {
  try {
    ReadFileChunk(job);
  } catch (const std::bad_alloc&) {
    // Noted before the buffer is emptied, for the message. Either the chunk or the append to
    // memory may have run out.
    const std::size_t held = job.memory.size();
    std::string().swap(job.memory);
    Remove(job);
    Finish(job, Failure(WebRequest::Result::DataProcessingError,
                        "Not enough memory to read " + job.t->filePath + " (" + std::to_string(held) + " bytes read)"));
  }
}

void WebWorker::ReadFileChunk(Job& job) {
  std::string chunk(fileChunkBytes, '\0');
  ssize_t n = 0;
  do {
    n = ::read(job.sourceFd, chunk.data(), chunk.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    // Saved first, because closing the descriptor in Remove may change errno.
    std::string reason = std::strerror(errno);
    Remove(job);
    Finish(job, Failure(WebRequest::Result::ConnectionError, "Cannot read " + job.t->filePath + ": " + reason));
    return;
  }
  // Zero bytes means the end of the file. Status 200 lets a file read look like a successful HTTP
  // answer.
  if (n == 0) {
    Remove(job);
    WebTransferResult r;
    r.result = WebRequest::Result::Success;
    r.responseCode = 200;
    Finish(job, std::move(r));
    return;
  }
  // A file that grows while it is read is held to the same limit.
  if (job.t->maxBytes > 0 && job.t->received + static_cast<std::uint64_t>(n) > job.t->maxBytes) {
    Remove(job);
    Finish(job, Failure(WebRequest::Result::DataProcessingError,
                        "Cannot read " + job.t->filePath + ": " + OverLimit(job.t->maxBytes)));
    return;
  }
  if (job.fd >= 0) {
    if (!WriteAll(job.fd, chunk.data(), static_cast<size_t>(n))) {
      std::string reason = std::strerror(errno);
      Remove(job);
      Finish(job,
             Failure(WebRequest::Result::DataProcessingError, "Cannot write " + job.t->targetPath + ": " + reason));
      return;
    }
  } else {
    job.memory.append(chunk.data(), static_cast<size_t>(n));
  }
  job.t->received += static_cast<std::uint64_t>(n);
}

void WebWorker::FinishHttp(Job& job, int curlCode) {
  job.t->finishing = true;
  long status = 0;
  curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
  WebTransfer& t = *job.t;
  // Still -1 if the server gave no length or sent no body, as onBody sets it; the comparison of
  // lengths below is then skipped.
  std::int64_t expected = t.expected;
  std::uint64_t received = t.received;
  WebTransferResult r;
  r.responseCode = status;
  // The order matters: an abort or a failed write also makes curl report an error, so both are
  // tested before curlCode to name the true cause.
  if (t.abortFlag) {
    r = Failure(WebRequest::Result::Aborted, "Request aborted", status);
  } else if (job.writeFailed) {
    r = Failure(WebRequest::Result::DataProcessingError, job.writeError, status);
  } else if (curlCode != CURLE_OK) {
    std::string text = job.errorBuffer[0] ? job.errorBuffer : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    r = Failure(WebRequest::Result::ConnectionError, text, status);
  } else if (status < 200 || status >= 300) {
    r = Failure(WebRequest::Result::ProtocolError,
                job.statusLine.empty() ? "HTTP status " + std::to_string(status) : job.statusLine, status);
  } else if (expected >= 0 && received != static_cast<std::uint64_t>(expected)) {
    r = Failure(WebRequest::Result::ConnectionError,
                "Received " + std::to_string(received) + " of " + std::to_string(expected) + " bytes", status);
  } else {
    r.result = WebRequest::Result::Success;
  }
  Remove(job);
  Finish(job, std::move(r));
}

// Can be called twice, since each handle is reset once released. The easy handle leaves the multi
// handle before its cleanup, and the header list it refers to is freed after it. The output
// descriptor is left to Finish.
void WebWorker::Remove(Job& job) {
  if (job.easy) {
    curl_multi_remove_handle(Multi(multi_), job.easy);
    curl_easy_cleanup(job.easy);
    job.easy = nullptr;
  }
  if (job.headerList) {
    curl_slist_free_all(job.headerList);
    job.headerList = nullptr;
  }
  if (job.sourceFd >= 0) {
    ::close(job.sourceFd);
    job.sourceFd = -1;
  }
}

// A success can still turn into a failure here, at the sync, the close or the commit, so the
// result is delivered only after all three.
void WebWorker::Finish(Job& job, WebTransferResult r) {
  WebTransfer& t = *job.t;
  t.finishing = true;
  // Puts the contents on disk before the rename, so the target name does not appear ahead of its
  // data.
  if (r.result == WebRequest::Result::Success && job.fd >= 0 && ::fsync(job.fd) != 0) {
    r = Failure(WebRequest::Result::DataProcessingError, "Cannot write " + t.targetPath + ": " + std::strerror(errno),
                r.responseCode);
  }
  if (job.fd >= 0) {
    // Some file systems report a failed write only on close.
    if (::close(job.fd) != 0 && r.result == WebRequest::Result::Success) {
      r = Failure(WebRequest::Result::DataProcessingError, "Cannot write " + t.targetPath + ": " + std::strerror(errno),
                  r.responseCode);
    }
    job.fd = -1;
  }
  if (r.result == WebRequest::Result::Success) {
    std::string renameError;
    bool committed = t.TryCommit([&] {
      // A body held in memory has nothing to rename but is still marked committed, so a later
      // abort is refused.
      if (job.tempPath.empty()) return true;
      if (std::rename(job.tempPath.c_str(), t.targetPath.c_str()) == 0) return true;
      renameError = std::strerror(errno);
      return false;
    });
    if (!committed) {
      r = t.abortFlag ? Failure(WebRequest::Result::Aborted, "Request aborted", r.responseCode)
                      : Failure(WebRequest::Result::DataProcessingError,
                                "Cannot move the download into " + t.targetPath + ": " + renameError, r.responseCode);
    }
  }
  if (r.result != WebRequest::Result::Success && !job.tempPath.empty()) ::unlink(job.tempPath.c_str());
  job.tempPath.clear();
  r.receivedBytes = t.received;
  r.expectedBytes = t.expected;
  // Failures other than an abort keep what arrived, so the text of an HTTP error answer can still
  // be read.
  if (r.result != WebRequest::Result::Aborted) {
    r.body = std::move(job.memory);
    r.headers = std::move(job.headers);
  }
  // Set before delivery, so every later loop in Run skips this job.
  job.finished = true;
  deliver_(t.id, std::move(r));
}

}  // namespace engine
