#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

std::string ToText(ConsentStatus status);

struct ConsentError {
  int code = 0;
  std::string message;
};

// What the request for the consent information carries.
struct ConsentRequest {
  bool tagForUnderAgeOfConsent = false;
  // Debug settings, applied by the service only on the listed test devices.
  bool debugGeographyEea = false;
  std::vector<std::string> testDeviceIds;
};

// A loaded consent form. Null error pointers mean success.
class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Shows the form; the callback runs once, when the player closed it.
  virtual void Show(std::function<void(const ConsentError*)> onDismissed) = 0;
};

// What the platform's consent-management service does. Results may come at once; the service
// below hands them to the game on a later frame.
class ConsentBackend {
 public:
  virtual ~ConsentBackend() = default;
  virtual void RequestInfoUpdate(const ConsentRequest& request, std::function<void(const ConsentError*)> done) = 0;
  virtual void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, const ConsentError*)> done) = 0;
  virtual ConsentStatus Status() const = 0;
  virtual bool IsFormAvailable() const = 0;
};

// The current engine's consent service. Without a backend consent is not required and no form
// exists: an update succeeds and a form load fails, both on a later frame.
class ConsentService {
 public:
  // The host attaches the backend; it must outlive the engine's frames.
  static void SetBackend(ConsentBackend* backend);
  static ConsentBackend* backend();

  static void RequestInfoUpdate(const ConsentRequest& request, std::function<void(const ConsentError*)> done);
  static void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, const ConsentError*)> done);
  static ConsentStatus Status();
  static bool IsFormAvailable();
};

}  // namespace engine
