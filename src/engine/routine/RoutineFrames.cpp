#include "engine/routine/RoutineFrames.h"

#include <cstdint>
#include <mutex>
#include <new>

#include "engine/Engine.h"

#if defined(__SANITIZE_ADDRESS__)
#define DRAVONQUIL_FRAMES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRAVONQUIL_FRAMES_ASAN 1
#endif
#endif
#ifdef DRAVONQUIL_FRAMES_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

constexpr std::size_t kStep = 64;
// Frames up to 4 KB are kept; the rare larger one goes to the heap and back each time.
constexpr std::size_t kClasses = 64;

struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) Header {
  RoutineFrames::Store* store;  // null: from the heap, back to the heap
  std::size_t sizeClass;
};

struct FreeFrame {
  FreeFrame* next;
};

std::size_t ClassOf(std::size_t size) {
  return (size + sizeof(Header) + kStep - 1) / kStep - 1;
}
std::size_t BytesOf(std::size_t sizeClass) {
  return (sizeClass + 1) * kStep;
}

// Under the address sanitizer a kept frame is out of bounds, so a coroutine used after its end
// is still caught although its memory was not given back to the heap.
void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t sizeClass) {
#ifdef DRAVONQUIL_FRAMES_ASAN
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(FreeFrame), BytesOf(sizeClass) - sizeof(FreeFrame));
#endif
}
void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t sizeClass) {
#ifdef DRAVONQUIL_FRAMES_ASAN
  ASAN_UNPOISON_MEMORY_REGION(block, BytesOf(sizeClass));
#endif
}

}  // namespace

// Lives until both its engine's service and the last frame it handed out are gone.
struct RoutineFrames::Store {
  mutable std::mutex mutex;
  FreeFrame* free[kClasses] = {};
  Stats stats;
  bool closed = false;

  void* Take(std::size_t sizeClass) {
    void* block = nullptr;
    {
      std::lock_guard lock(mutex);
      if (FreeFrame* f = free[sizeClass]) {
        free[sizeClass] = f->next;
        --stats.kept;
        Unpoison(f, sizeClass);
        block = f;
      }
      ++stats.inUse;
    }
    if (!block) {
      try {
        block = ::operator new(BytesOf(sizeClass));
      } catch (...) {
        std::lock_guard lock(mutex);
        --stats.inUse;
        throw;
      }
      std::lock_guard lock(mutex);
      ++stats.fromHeap;
    }
    auto* h = new (block) Header{this, sizeClass};
    return h + 1;
  }

  // True when this was the last frame of a closed store, which the caller then deletes.
  bool Give(Header* h) {
    std::unique_lock lock(mutex);
    --stats.inUse;
    if (closed) {
      const bool last = stats.inUse == 0;
      lock.unlock();
      ::operator delete(h);
      return last;
    }
    const std::size_t c = h->sizeClass;
    h->~Header();
    auto* f = new (static_cast<void*>(h)) FreeFrame{free[c]};
    free[c] = f;
    ++stats.kept;
    Poison(f, c);
    return false;
  }

  void FreeKept() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeFrame* f = free[c]) {
        free[c] = f->next;
        Unpoison(f, c);
        ::operator delete(f);
      }
    }
    stats.kept = 0;
  }
};

RoutineFrames::RoutineFrames() : store_(new Store) {}

RoutineFrames::~RoutineFrames() {
  bool last = false;
  {
    std::lock_guard lock(store_->mutex);
    store_->closed = true;
    store_->FreeKept();
    last = store_->stats.inUse == 0;
  }
  if (last) delete store_;
}

void* RoutineFrames::Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  Engine* engine = Engine::TryCurrent();
  if (!engine || c >= kClasses) {
    auto* h = new (::operator new(size + sizeof(Header))) Header{nullptr, 0};
    return h + 1;
  }
  return engine->Get<RoutineFrames>().store_->Take(c);
}

void RoutineFrames::Release(void* frame) noexcept {
  if (!frame) return;
  Header* h = static_cast<Header*>(frame) - 1;
  Store* store = h->store;
  if (!store) {
    ::operator delete(h);
    return;
  }
  if (store->Give(h)) delete store;
}

void RoutineFrames::Reserve(std::size_t size, std::size_t count) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return;
  std::lock_guard lock(store_->mutex);
  std::size_t have = 0;
  for (FreeFrame* f = store_->free[c]; f && have < count; f = f->next) ++have;
  for (; have < count; ++have) {
    auto* f = new (::operator new(BytesOf(c))) FreeFrame{store_->free[c]};
    store_->free[c] = f;
    ++store_->stats.kept;
    ++store_->stats.fromHeap;
    Poison(f, c);
  }
}

RoutineFrames::Stats RoutineFrames::stats() const {
  std::lock_guard lock(store_->mutex);
  return store_->stats;
}

}  // namespace engine
