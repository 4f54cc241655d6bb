/*
 * Passes a file-pick request to the attached backend, or logs a warning and answers with an empty
 * list when there is none. Both paths use the same `answer` function, which queues the caller's
 * callback.
 */
#include "engine/services/FilePickerService.h"

#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {

struct FilePickerServiceState {
  FilePickerBackend* backend = nullptr;
};

FilePickerServiceState* State() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Get<FilePickerServiceState>() : nullptr;
}

}  // namespace

void FilePickerService::SetBackend(FilePickerBackend* backend) {
  if (auto* s = State()) s->backend = backend;
}

FilePickerBackend* FilePickerService::backend() {
  auto* s = State();
  return s ? s->backend : nullptr;
}

void FilePickerService::PickFiles(const std::vector<std::string>& mimeTypes, Done done) {
  // The caller hears on a later frame whatever the backend does, never inside its own request.
  auto answer = [done = std::move(done)](std::vector<std::string> paths) mutable {
    auto shared = std::make_shared<std::vector<std::string>>(std::move(paths));
    DelayCall([done = std::move(done), shared]() mutable {
      // An empty callback is tolerated only at this point, so the picker is still asked. Moving
      // the list out empties the shared copy.
      if (done) done(std::move(*shared));
    });
  };
  if (FilePickerBackend* b = backend()) {
    b->PickFiles(mimeTypes, std::move(answer));
    return;
  }
  Log::Warning("File picker: no picker is attached; no file is picked");
  answer({});
}

}  // namespace engine
