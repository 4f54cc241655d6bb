/*
 * Posts a JSON text and reads the answer into a typed record. Send builds the request, waits in a
 * routine until it is done and hands the body of a successful one to ReadResponse, which sets the
 * public result members. Extra headers have to be added before Send runs, since it copies them
 * into the request at that point.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "services/kit/Adapter.h"
#include "services/kit/Logging.h"

// The error part of an answer. A non-empty message is what marks the answer as failed; error and
// statusCode are read but decide nothing here.
struct ResponseError {
  std::string error;
  std::string message;
  std::string statusCode;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("error", &ResponseError::error),
                                                     engine::JsonField("message", &ResponseError::message),
                                                     engine::JsonField("statusCode", &ResponseError::statusCode));
};

// A JSON POST with an access token whose answer is {"data": T, "error": {...}}; T is a JSON record.
template <class T>
class JsonWebRequest {
 public:
  struct ResponseT {
    T data{};
    ResponseError error;
    static constexpr auto jsonFields =
        std::make_tuple(engine::JsonField("data", &ResponseT::data), engine::JsonField("error", &ResponseT::error));
  };

  JsonWebRequest(std::string url, std::string json, std::string accessToken)
      : url(std::move(url)), requestJson(std::move(json)), requestHeader(std::move(accessToken)) {}

  JsonWebRequest& SetRequestHeader(const std::map<std::string, std::string>& headers) {
    // Calls add up, and a name given again takes the later value.
    for (const auto& [name, value] : headers) extraHeaders_[name] = value;
    return *this;
  }

  // Runs the request; read data and isResponseError once it has ended. The request object must
  // outlive the routine.
  engine::Routine Send() {
    // The shared pointer stays in the coroutine's frame during the wait, which keeps the raw
    // pointer captured by the wait condition valid.
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::PostJson(url, requestJson);
    request->SetRequestHeader("Authorization", "bearer " + requestHeader);
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetRequestHeader("api-token", requestHeader);
    for (const auto& [name, value] : extraHeaders_) request->SetRequestHeader(name, value);
    request->Send();
    co_await engine::WaitUntil([raw = request.get()] { return raw->isDone(); });
    if (!request->succeeded()) {
      Logging::LogWarning(url + " returned " + std::to_string(request->responseCode()) + ": " + request->error());
      co_return;
    }
    ReadResponse(request->text());
  }

  // Reads an answer of the server into data and isResponseError.
  void ReadResponse(const std::string& text) {
    // Parsing without exceptions: bad text gives a discarded value instead of a throw inside the
    // routine.
    engine::Json document = engine::Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
      Logging::LogWarning("Error parsing " + Adapter::TypeName(typeid(T)) + ": not JSON\n");
      isResponseError = true;
      return;
    }
    if (!document.is_object()) {
      Logging::LogWarning("Response parse fail???\n" + text);
      return;
    }
    // The answer is read into a local record first, so a failed read or an error reported by the
    // server leaves data as it was. Only the last line of the method moves the result over.
    ResponseT response;
    engine::JsonReadContext ctx{url, {}, 0};
    if (!engine::FromJson(document, response, ctx)) {
      Logging::LogWarning("Error parsing " + Adapter::TypeName(typeid(T)) + ": not a record of its kind\n");
      isResponseError = true;
      return;
    }
    if (!response.error.message.empty()) {
      Logging::LogWarning("server return error: errorMessage = " + response.error.message);
      isResponseError = true;
      return;
    }
    data = std::move(response.data);
  }

  std::string url;
  std::string requestJson;
  std::string requestHeader;
  T data{};
  bool isResponseError = false;

 private:
  std::map<std::string, std::string> extraHeaders_;
};
