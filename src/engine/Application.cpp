/*
 * Passes platform requests to the attached backend and falls back to a plain answer when there is
 * none: a warning, a stored clipboard text or the default name.
 */
#include "engine/Application.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct ApplicationState {
  ApplicationBackend* backend = nullptr;
  std::string clipboard;  // kept here while no backend is attached
};

// The state is a service of the current engine, made on first use and gone with it; without an
// engine this is null and callers do nothing or return an empty value.
ApplicationState* State() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Get<ApplicationState>() : nullptr;
}

}  // namespace

void Application::SetBackend(ApplicationBackend* backend) {
  if (auto* s = State()) s->backend = backend;
}

ApplicationBackend* Application::backend() {
  auto* s = State();
  return s ? s->backend : nullptr;
}

bool Application::OpenURL(const std::string& url) {
  if (ApplicationBackend* b = backend()) return b->OpenURL(url);
  Log::Warning("Cannot open " + url + ": no platform to open it");
  return false;
}

void Application::Quit() {
  if (Engine* e = Engine::TryCurrent()) e->Quit();
}

std::string Application::clipboard() {
  if (ApplicationBackend* b = backend()) return b->GetClipboard();
  auto* s = State();
  return s ? s->clipboard : std::string();
}

void Application::SetClipboard(const std::string& text) {
  if (ApplicationBackend* b = backend()) {
    b->SetClipboard(text);
  } else if (auto* s = State()) {
    // Text stored here is not handed to a backend attached later; from then on reads go to the
    // backend.
    s->clipboard = text;
  }
}

std::string Application::platform() {
  ApplicationBackend* b = backend();
  return b ? b->PlatformName() : kDesktopPlatform;
}

}  // namespace engine
