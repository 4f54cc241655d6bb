#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Engine;

// Builds the frame's draw list from every registered source and presents it on the backend.
class Renderer {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer();
  static Renderer& Instance();

  void AddSource(DrawSource* source);
  void RemoveSource(DrawSource* source);

  // The list of the last frame drawn (tests and screenshots read it).
  const DrawList& lastFrame() const { return list_; }
  void BuildFrame();
  static TextLayout MeasureText(std::string_view text, const TextStyle& style, float maxWidth);
  // The backend's size of a texture; without one, the size in its file's header (kept per name).
  static Vector2 TextureSize(const std::string& texture);

 private:
  Engine& engine_;
  int hook_ = 0;
  std::vector<DrawSource*> sources_;
  DrawList list_;
  std::unordered_map<std::string, Vector2> fileSizes_;
};

}  // namespace engine
