/*
 * Supplies the machine identifier and the device model, each of which can be overridden per
 * engine. The identifier is read from the system on first use and then kept in the engine's state,
 * so an override replaces whatever was kept.
 */
#include "engine/services/DeviceInfo.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>

#include "engine/Engine.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

struct DeviceInfoState {
  // Unset means not read yet, which differs from an empty text: setting an empty id is kept and
  // returned as it is.
  std::optional<std::string> uniqueIdentifier;
  std::string deviceModel;
};

bool IsHexId(const std::string& text) {
  // isxdigit also accepts A to F, so upper-case letters are excluded separately.
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}

std::string ReadMachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    // A file that cannot be read becomes an empty text, which fails the check below and moves the
    // loop to the next path.
    std::string text = Files::ReadText(path, 256).value_or(std::string());
    // A trailing newline would make a valid id 33 characters long and fail the length test.
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    if (IsHexId(text)) return text;
  }
  // No machine id: a stable digest of the host name stands in.
  char host[256] = {};
  // Passing one byte less than the array keeps its last zero, so a cut-off name still ends
  // properly. On failure the name is empty.
  if (gethostname(host, sizeof(host) - 1) != 0) host[0] = '\0';
  const std::size_t a = std::hash<std::string>{}(std::string("device:") + host);
  const std::size_t b = std::hash<std::string>{}(std::string(host) + ":device");
  // Two hashes of 16 zero-padded digits each make 32, plus one byte for the terminator.
  char id[33] = {};
  std::snprintf(id, sizeof(id), "%016llx%016llx", static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b));
  return id;
}

}  // namespace

std::string DeviceInfo::uniqueIdentifier() {
  Engine* e = Engine::TryCurrent();
  // With no engine there is nowhere to keep the result, so each call reads the files again.
  if (!e) return ReadMachineId();
  DeviceInfoState& s = e->Get<DeviceInfoState>();
  if (!s.uniqueIdentifier) s.uniqueIdentifier = ReadMachineId();
  return *s.uniqueIdentifier;
}

void DeviceInfo::SetUniqueIdentifier(const std::string& id) {
  if (Engine* e = Engine::TryCurrent()) e->Get<DeviceInfoState>().uniqueIdentifier = id;
}

std::string DeviceInfo::deviceModel() {
  Engine* e = Engine::TryCurrent();
  return e ? e->Get<DeviceInfoState>().deviceModel : std::string();
}

void DeviceInfo::SetDeviceModel(const std::string& model) {
  if (Engine* e = Engine::TryCurrent()) e->Get<DeviceInfoState>().deviceModel = model;
}

}  // namespace engine
