#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/routine/RoutineScheduler.h"

namespace engine {
class Routine;
}

// The kit's web tools. Every answer arrives on the frame loop; failures answer false or an error
// text, never throw.
class WebUtils {
 public:
  // A GET of the configuration's internetCheckUrl: true on an answer (429 counts as one), false on
  // an error or without an address. The first runs the check on the kit's component.
  static engine::RoutineHandle CheckInternetConnection(std::function<void(bool)> callback);
  static engine::Routine CheckInternet(std::function<void(bool)> callback);

  // A POST of the UTF-8 text with the given headers: (true, response text) or (false, error text).
  static engine::RoutineHandle PostJson(const std::string& url, const std::string& json,
                                        std::function<void(bool, const std::string&)> callback,
                                        const std::map<std::string, std::string>& headers = {});

  // Starts a routine on the kit's component, or on the engine's own before the component exists.
  static engine::RoutineHandle Run(engine::Routine routine);
};
