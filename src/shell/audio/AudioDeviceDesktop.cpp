/*
 * Turns output changes from the audio system into device texts for the detector, and parses such
 * texts into device records. Change messages and the query for the current output share one text
 * form, so names are cleaned and raw types mapped in ParseStringInfo alone. RegisterEvents keeps
 * the two subscription handles, and the destructor uses them to unsubscribe.
 */
#include "shell/audio/AudioDeviceDesktop.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioSystem.h"
#include "shell/audio/AudioDeviceDetector.h"

std::string ToText(AudioDeviceType type) {
  switch (type) {
    case AudioDeviceType::Unknown: return "Unknown";
    case AudioDeviceType::Internal: return "Internal";
    case AudioDeviceType::Wire: return "Wire";
    case AudioDeviceType::Wireless: return "Wireless";
    case AudioDeviceType::Bluetooth: return "Bluetooth";
  }
  return "Unknown";
}

std::string ToEventString(AudioDeviceType type) {
  std::string s = ToText(type);
  // The cast to unsigned char matters because tolower is undefined for the negative values a plain
  // char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string AudioDeviceInfo::ToString() const {
  if (deviceRawType.empty() || deviceName.empty()) return "AudioDeviceInfo";
  return "type: " + ToEventString(deviceType) + " rawType:" + deviceRawType + " name:" + deviceName;
}

AudioDeviceDesktop::~AudioDeviceDesktop() {
  if (!registered_) return;
  // The adapter can be destroyed when no engine is current, so this asks with TryCurrent and Find
  // instead of the calls RegisterEvents uses.
  if (engine::Engine* e = engine::Engine::TryCurrent()) {
    if (auto* audio = e->Find<engine::AudioSystem>()) {
      audio->OnOutputDeviceConnected.Remove(connected_);
      audio->OnOutputDeviceDisconnected.Remove(disconnected_);
    }
  }
}

void AudioDeviceDesktop::RegisterEvents() {
  engine::Log::Info("[AudioDeviceInfo] register audio device events");
  auto& audio = engine::Engine::Current().Get<engine::AudioSystem>();
  // The handlers capture nothing and look up the detector for each message, so a subscription
  // holds no pointer to this adapter.
  connected_ = audio.OnOutputDeviceConnected.Add([](const engine::AudioOutputDevice& d) {
    if (AudioDeviceDetector* detector = AudioDeviceDetector::instance.Get())
      detector->OnAudioDeviceAddedAndroid(d.DeviceText());
  });
  disconnected_ = audio.OnOutputDeviceDisconnected.Add([](const engine::AudioOutputDevice& d) {
    if (AudioDeviceDetector* detector = AudioDeviceDetector::instance.Get()) {
      detector->OnAudioDeviceRemovedAndroid(d.DeviceText());
    }
  });
  registered_ = true;
}

AudioDeviceInfoPtr AudioDeviceDesktop::GetInfo() {
  auto& audio = engine::Engine::Current().Get<engine::AudioSystem>();
  engine::AudioOutputDevice current = audio.currentOutput();
  // An output without a name becomes an empty text, which ParseStringInfo answers with null and no
  // error log.
  std::string text = current.name.empty() ? std::string() : current.DeviceText();
  engine::Log::Info("[AudioDeviceInfo] current audio device: " + text);
  return ParseStringInfo(text);
}

AudioDeviceInfoPtr AudioDeviceDesktop::ParseStringInfo(const std::string& text) {
  if (text.empty()) return nullptr;
  std::array<std::string, 3> fields;
  size_t count = 0, start = 0;
  // Counts every field but stores at most three, so "a;b;c;d" ends with a count of 4 and is
  // refused, not cut short. "Buds;TYPE_DOCK" gives 2, and "Buds" alone gives 1 and is refused too.
  while (true) {
    size_t sep = text.find(';', start);
    std::string field = text.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    if (count < fields.size()) fields[count] = field;
    ++count;
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  if (count != 2) {
    engine::Log::Error("[AudioDeviceInfo] cant parse param: " + text);
    return nullptr;
  }
  auto info = std::make_shared<AudioDeviceInfo>();
  info->deviceName = RemoveSurrogatePairs(fields[0], "?");
  info->deviceType = MapDeviceType(fields[1]);
  info->deviceRawType = fields[1];
  // Needs the type mapped above: a built-in output drops its reported name for the model name,
  // while the raw type stays as received.
  if (info->deviceType == AudioDeviceType::Internal) info->deviceName = ModelName();
  return info;
}

AudioDeviceType AudioDeviceDesktop::MapDeviceType(const std::string& rawType) {
  static const std::map<std::string, AudioDeviceType> types = {
      {"TYPE_BUILTIN_SPEAKER", AudioDeviceType::Internal},
      {"TYPE_BUILTIN_SPEAKER_SAFE", AudioDeviceType::Internal},
      {"TYPE_BUILTIN_EARPIECE", AudioDeviceType::Internal},
      {"TYPE_BUILTIN_MIC", AudioDeviceType::Internal},
      {"TYPE_WIRED_HEADSET", AudioDeviceType::Wire},
      {"TYPE_WIRED_HEADPHONES", AudioDeviceType::Wire},
      {"TYPE_HDMI", AudioDeviceType::Wire},
      {"TYPE_HDMI_ARC", AudioDeviceType::Wire},
      {"TYPE_HDMI_EARC", AudioDeviceType::Wire},
      {"TYPE_USB_DEVICE", AudioDeviceType::Wire},
      {"TYPE_USB_ACCESSORY", AudioDeviceType::Wire},
      {"TYPE_USB_HEADSET", AudioDeviceType::Wire},
      {"TYPE_LINE_DIGITAL", AudioDeviceType::Wire},
      {"TYPE_LINE_ANALOG", AudioDeviceType::Wire},
      {"TYPE_AUX_LINE", AudioDeviceType::Wire},
      {"TYPE_DOCK", AudioDeviceType::Wire},
      {"TYPE_TELEPHONY", AudioDeviceType::Wire},
      {"TYPE_IP", AudioDeviceType::Wireless},
      {"TYPE_FM", AudioDeviceType::Wireless},
      {"TYPE_FM_TUNER", AudioDeviceType::Wireless},
      {"TYPE_BLUETOOTH_A2DP", AudioDeviceType::Bluetooth},
      {"TYPE_BLUETOOTH_SCO", AudioDeviceType::Bluetooth},
      {"TYPE_BLE_HEADSET", AudioDeviceType::Bluetooth},
      {"TYPE_BLE_SPEAKER", AudioDeviceType::Bluetooth},
      {"TYPE_BLE_BROADCAST", AudioDeviceType::Bluetooth},
  };
  // The match is exact and case-sensitive; a raw type outside the table still yields a record,
  // with type Unknown.
  auto it = types.find(rawType);
  return it == types.end() ? AudioDeviceType::Unknown : it->second;
}

// Walks the text as UTF-8 bytes and moves past a replaced sequence as a whole. "A" followed by F0
// 9F 8E B5 becomes "A?" when the replacement is "?".
std::string AudioDeviceDesktop::RemoveSurrogatePairs(const std::string& text, const std::string& replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0 && c <= 0xF4) {
      // Four-byte sequences are the code points that UTF-16 writes as a pair.
      out += replacement;
      // A sequence cut off at the end of the text moves on only by the bytes left, so the index
      // stops exactly at the size.
      i += std::min<size_t>(4, text.size() - i);
      continue;
    }
    // After ED, a second byte of A0 to BF marks a surrogate; 80 to 9F belongs to ordinary
    // characters and is copied. All three bytes must be present.
    if (c == 0xED && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) {
      // An encoded surrogate; a high one followed by a low one is one pair.
      bool high = static_cast<unsigned char>(text[i + 1]) < 0xB0;
      out += replacement;
      i += 3;
      // ED A0 BC ED BE B5 is a high and a low surrogate and gives one replacement. Two high ones
      // in a row give two.
      if (high && i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xED &&
          (static_cast<unsigned char>(text[i + 1]) & 0xF0) == 0xB0) {
        i += 3;
      }
      continue;
    }
    // Copying byte by byte keeps two- and three-byte characters whole, since their continuation
    // bytes lie in 80 to BF and cannot match either test above.
    out += text[i];
    ++i;
  }
  return out;
}

std::string AudioDeviceDesktop::ModelName() {
  return "Desktop";
}
