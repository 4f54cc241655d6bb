/*
 * Passes the engine's link and clipboard calls to SDL; a link that cannot be opened is logged.
 */
#include "platform/sdl/SdlApplication.h"

#include <SDL.h>

#include "engine/Log.h"

namespace platform {

bool SdlApplication::OpenURL(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  engine::Log::Warning("Cannot open " + url + ": " + SDL_GetError());
  return false;
}

std::string SdlApplication::GetClipboard() {
  char* text = SDL_GetClipboardText();
  // SDL allocates the text, so it is copied before SDL_free; null becomes an empty string.
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void SdlApplication::SetClipboard(const std::string& text) {
  SDL_SetClipboardText(text.c_str());
}

}  // namespace platform
