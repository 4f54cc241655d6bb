/*
 * Keeps one process-wide list of layer names in which a name's index is its sorting value. Names
 * are appended and never removed or reordered, so a value once handed out stays valid.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

namespace engine {
namespace {

struct LayerTable {
  std::vector<std::string> names{SortingLayers::kDefault};
  int generation = 0;
};

LayerTable& Table() {
  static LayerTable table;
  return table;
}

}  // namespace

int SortingLayers::Register(const std::string& name) {
  auto& t = Table();
  auto it = std::find(t.names.begin(), t.names.end(), name);
  if (it != t.names.end()) return static_cast<int>(it - t.names.begin());
  // A fresh table holds just the default name at 0, so the first new name gets value 1 and moves
  // the generation from 0 to 1.
  t.names.push_back(name);
  ++t.generation;
  return static_cast<int>(t.names.size()) - 1;
}

std::optional<int> SortingLayers::ValueOf(const std::string& name) {
  auto& t = Table();
  auto it = std::find(t.names.begin(), t.names.end(), name);
  if (it == t.names.end()) return std::nullopt;
  return static_cast<int>(it - t.names.begin());
}

std::vector<std::string> SortingLayers::names() {
  return Table().names;
}

int SortingLayers::generation() {
  return Table().generation;
}

}  // namespace engine
