/*
 * Numbers objects from an atomic counter and nulls the shared anchor on destruction, so Refs that
 * outlive the object read null.
 */
#include "engine/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId++), anchor_(std::make_shared<Object*>(this)) {}

Object::~Object() {
  *anchor_ = nullptr;
}

}  // namespace engine
