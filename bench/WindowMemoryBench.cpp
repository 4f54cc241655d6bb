// The game's peak memory in a 540x960 window: starts an X server of its own (Xvfb), runs the real
// executable in it through a whole autoplayed song and reads the game process's peak resident
// memory. Its own executable, not a Google Benchmark: one run is minutes of real time.
//
// usage: dravonquil_window_memory_bench [--game EXE] [--seconds S] [--renderer auto|gl|software]
//        [--shot FILE.png@WALL_SECONDS]... [--keep-data DIR] [-- extra game options]
// By default the game picks its renderer as a player's would (auto: SDL's software renderer on a
// machine with no graphics device); --renderer gl forces GL, and the breakdown then shows how much
// of the peak is the GL driver's libraries.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kTargetMb = 100.0;
// The first launch plays the tutorial song (85 s) on its own; this covers the loading before it
// and the result after it.
constexpr double kDefaultSeconds = 100.0;
// A spike shorter than this can slip between two samples; the kernel's own peak, read at the
// game's exit, still holds it.
constexpr auto kSampleEvery = std::chrono::milliseconds(50);

// One --shot request. It is marked taken even when the picture fails, so each is tried once.
struct Shot {
  std::string file;
  double atSeconds = 0;
  bool taken = false;
};

struct Options {
  std::string game = DRAVONQUIL_EXE;
  double seconds = kDefaultSeconds;
  std::vector<Shot> shots;
  // Empty means that the game's data goes into the bench's temporary folder.
  std::string keepData;
  std::string renderer = "auto";
  std::vector<std::string> extra;
};

// The kernel's kB are 1,024 bytes, and an MB here is 1,024 of them: 102,400 kB is 100.0 MB.
double Mb(long long kb) {
  return static_cast<double>(kb) / 1024.0;
}

// A kB field of /proc/PID/status ("VmHWM:  1234 kB"); -1 when the process is gone.
long long StatusField(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    // The colon must follow at once, so a longer field name with the same beginning does not
    // match. atoll skips the blanks before the number and stops at the unit.
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atoll(line.c_str() + n + 1);
  }
  return -1;
}

// Where a resident set lies: anonymous memory, and each mapped file by name.
struct Breakdown {
  long long anonKb = 0;
  // The key is the bare file name, so the several mappings of one library add up in a single
  // entry.
  std::map<std::string, long long> fileKb;
  long long totalKb() const {
    long long t = anonKb;
    for (const auto& [name, kb] : fileKb) t += kb;
    return t;
  }
};

// Matches anywhere in the name, which covers suffixes and versions: libGLdispatch.so.0 counts
// through "libGL". Any other name that holds one of these parts counts too.
bool IsDriverFile(const std::string& name) {
  for (const char* part : {"dri", "LLVM", "gallium", "libGL", "libglapi", "libEGL", "libgbm", "libdrm", "libvulkan"}) {
    if (name.find(part) != std::string::npos) return true;
  }
  return false;
}

// Walks smaps line by line: a header line sets the current mapping, and the Rss line after it is
// charged to that mapping. Gives nothing when the file cannot be opened, as when the process is
// gone.
std::optional<Breakdown> ReadBreakdown(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  if (!in) return std::nullopt;
  Breakdown b;
  std::string line, mapping;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // A mapping starts "start-end perms offset dev inode   path"; its fields follow as "Name: value".
    const std::string first = line.substr(0, line.find(' '));
    // Only a header begins with a hexadecimal range such as 7f12a000-7f12b000; a field name such
    // as "Rss:" has no dash and other letters.
    if (first.find('-') != std::string::npos && first.find_first_not_of("0123456789abcdef-") == std::string::npos) {
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields, mapping);
      // A mapping with no path leaves only blanks here. find_first_not_of then gives npos, and the
      // min turns that into erasing the whole string.
      mapping.erase(0, std::min(mapping.size(), mapping.find_first_not_of(' ')));
      continue;
    }
    if (line.rfind("Rss:", 0) != 0) continue;
    const long long kb = std::atoll(line.c_str() + 4);
    // No path, or a bracketed name such as [heap] or [stack], means memory with no file behind it.
    if (mapping.empty() || mapping[0] == '[') {
      b.anonKb += kb;
    } else {
      // Pages of a file's mapping stay with the file even where the process has written its own
      // private copies of them.
      b.fileKb[std::filesystem::path(mapping).filename().string()] += kb;
    }
  }
  return b;
}

// XWD, as Xvfb keeps its screen in -fbdir: a big-endian header, the colour map, then the rows.
bool ReadXwd(const std::string& path, std::vector<unsigned char>& rgb, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The highest header word read below, number 19, ends at byte 80, so 100 bytes cover them all.
  if (data.size() < 100) return false;
  // Reads header word i with the most significant byte first, whatever the machine's own order:
  // bytes 0, 0, 2, 28 give 540.
  auto be = [&](size_t i) {
    return (static_cast<unsigned>(data[i * 4]) << 24) | (static_cast<unsigned>(data[i * 4 + 1]) << 16) |
           (static_cast<unsigned>(data[i * 4 + 2]) << 8) | data[i * 4 + 3];
  };
  const unsigned headerSize = be(0), byteOrder = be(7), bitsPerPixel = be(11), bytesPerLine = be(12);
  const unsigned redMask = be(14), greenMask = be(15), blueMask = be(16), colours = be(19);
  width = static_cast<int>(be(4));
  height = static_cast<int>(be(5));
  // A colour map entry takes 12 bytes: with a header of 160 bytes and 256 colours, the pixels
  // begin at 160 + 3,072 = 3,232.
  const size_t start = headerSize + static_cast<size_t>(colours) * 12;
  // Refuses other pixel sizes, and a file with fewer bytes than its header promises, before rgb is
  // touched.
  if (bitsPerPixel != 32 || start + static_cast<size_t>(bytesPerLine) * height > data.size()) return false;
  auto channel = [](unsigned pixel, unsigned mask) {
    // Answered first, because the search below for the lowest set bit would not end on a zero
    // mask. With mask 0xFF00, pixel 0x336699 is shifted by 8 and gives 0x66.
    if (!mask) return 0u;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    return ((pixel & mask) >> shift) & 0xFFu;
  };
  rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows are bytesPerLine apart, which may be more than width * 4 when they are padded.
      const unsigned char* p = &data[start + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4];
      // Order 0 has the least significant byte first. Building the value from single bytes gives
      // the same pixel on any machine.
      const unsigned pixel = byteOrder == 0 ? (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned>(p[3]) << 24))
                                            : ((static_cast<unsigned>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
      unsigned char* o = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      o[0] = static_cast<unsigned char>(channel(pixel, redMask));
      o[1] = static_cast<unsigned char>(channel(pixel, greenMask));
      o[2] = static_cast<unsigned char>(channel(pixel, blueMask));
    }
  }
  return true;
}

// Writes three bytes a pixel as an RGB PNG with a single data chunk; rgb must hold width * height
// * 3 bytes. The file is opened only after the compression succeeds, so a failure there leaves an
// existing file as it was.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height) {
  std::vector<unsigned char> raw;
  raw.reserve(rgb.size() + static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Each PNG row starts with its filter type, and 0 means unfiltered. A 540x960 picture thus has
    // 960 * 1,621 = 1,556,160 raw bytes.
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + static_cast<long>(y) * width * 3,
               rgb.begin() + static_cast<long>(y + 1) * width * 3);
  }
  // The buffer is sized for the worst case; compress2 then sets packedSize to the bytes it really
  // used, hence the resize.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::vector<unsigned char>& v, unsigned x) {
    // PNG integers have the most significant byte first: 960 becomes 0, 0, 3, 192.
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<unsigned char>(x >> s));
  };
  auto chunk = [&](const char* type, const std::vector<unsigned char>& body) {
    std::vector<unsigned char> c;
    u32(c, static_cast<unsigned>(body.size()));
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), body.begin(), body.end());
    std::vector<unsigned char> crc;
    // The checksum covers the chunk's type and body but not its length, so it starts four bytes
    // in.
    u32(crc, static_cast<unsigned>(crc32(0, c.data() + 4, static_cast<uInt>(c.size() - 4))));
    out.write(reinterpret_cast<const char*>(c.data()), static_cast<long>(c.size()));
    out.write(reinterpret_cast<const char*>(crc.data()), 4);
  };
  out.write("\x89PNG\r\n\x1a\n", 8);
  std::vector<unsigned char> header;
  u32(header, static_cast<unsigned>(width));
  u32(header, static_cast<unsigned>(height));
  // Eight bits a channel, colour type 2 for RGB, the standard compression and filter methods, and
  // no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return static_cast<bool>(out);
}

// Starts Xvfb on a display it picks itself; the display number, or nothing (and why).
std::optional<int> StartXServer(const std::string& fbDir, pid_t& server, std::string& why) {
  int fds[2];
  if (pipe(fds) != 0) {
    why = "cannot make a pipe";
    return std::nullopt;
  }
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  server = fork();
  if (server == 0) {
    close(fds[0]);
    const int devNull = open("/dev/null", O_WRONLY);
    // Only the output streams are redirected. The pipe's write end stays open across the exec,
    // because Xvfb writes its display number there.
    if (devNull >= 0) {
      dup2(devNull, 1);
      dup2(devNull, 2);
    }
    const std::string fd = std::to_string(fds[1]);
    // With -displayfd the server picks a free display and writes its number and a newline; -fbdir
    // keeps the screen in a file, which the shots read.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp", "-fbdir",
           fbDir.c_str(), static_cast<char*>(nullptr));
    // Reached only when the exec fails. _exit leaves the parent's copied buffers and exit handlers
    // alone, and 127 is the status tested below.
    _exit(127);
  }
  // While the parent held this end open, a server that died would not show as end of file on the
  // pipe.
  close(fds[1]);
  if (server < 0) {
    close(fds[0]);
    why = "cannot fork";
    return std::nullopt;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The number may come in pieces, so reading goes on to the newline. Each poll waits at most 200
  // ms, which keeps the ten-second limit close.
  while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.empty()) {
    int status = 0;
    // The child is ended and reaped here, so the caller has nothing to stop after a failure. One
    // that has already exited keeps its own status, so 127 still shows.
    kill(server, SIGTERM);
    waitpid(server, &status, 0);
    why = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "Xvfb is not installed (scripts/install-deps installs it)"
                                                          : "Xvfb did not start";
    return std::nullopt;
  }
  // The server is left running; the caller must end and reap it through the process id in server.
  return std::atoi(number.c_str());
}

// False for an unknown option, an option without its value, an unknown renderer or a run length
// that is not positive.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i onto the value it returns, so the loop's own step then goes to the next option.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--") {
      // All that follows "--" goes to the game unread, even words that are options of this bench.
      for (++i; i < argc; ++i) o.extra.emplace_back(argv[i]);
    } else if (a == "--game" && i + 1 < argc) {
      o.game = next();
    } else if (a == "--seconds" && i + 1 < argc) {
      o.seconds = std::atof(next());
    } else if (a == "--renderer" && i + 1 < argc) {
      o.renderer = next();
      if (o.renderer != "auto" && o.renderer != "gl" && o.renderer != "software") return false;
    } else if (a == "--keep-data" && i + 1 < argc) {
      o.keepData = next();
    } else if (a == "--shot" && i + 1 < argc) {
      const std::string v = next();
      const auto at = v.rfind('@');
      if (at == std::string::npos) return false;
      o.shots.push_back({v.substr(0, at), std::atof(v.c_str() + at + 1), false});
    } else {
      return false;
    }
  }
  // atof gives 0 for text that is no number, so such a length is refused here too.
  return o.seconds > 0;
}

}  // namespace

// Starts the X server, runs the game in it, samples its memory until it exits, then stops the
// server and reads the game's log and report. Returns 2 for bad arguments, 1 when nothing was
// measured, the game failed or the song did not complete, and otherwise 0; a figure over the
// target does not change the result.
int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--game EXE] [--seconds S] [--renderer auto|gl|software] [--shot FILE.png@WALL_SECONDS]... "
                 "[--keep-data DIR] [-- game options]\n",
                 argv[0]);
    return 2;
  }
  TempFolder dir;
  const std::string fbDir = dir / "screen";
  // Made before the server starts, since that is where it is told to keep its screen.
  std::filesystem::create_directories(fbDir);
  const std::string data = options.keepData.empty() ? dir / "data" : options.keepData;
  const std::string report = dir / "report.json";
  const std::string gameLog = dir / "game.log";

  pid_t server = -1;
  std::string why;
  const std::optional<int> display = StartXServer(fbDir, server, why);
  if (!display) {
    std::printf("window memory: no X server could be started (%s); nothing measured, target < %.0f MB\n", why.c_str(),
                kTargetMb);
    return 1;
  }

  std::vector<std::string> args = {options.game,  "--autoplay", "--seconds",  std::to_string(options.seconds),
                                   "--data-dir",  data,         "--report",   report,
                                   "--log-level", "info",       "--renderer", options.renderer};
  args.insert(args.end(), options.extra.begin(), options.extra.end());
  const auto started = std::chrono::steady_clock::now();
  const pid_t game = fork();
  if (game == 0) {
    // Set in the child only, so the bench's own environment stays as it was.
    setenv("DISPLAY", (":" + std::to_string(*display)).c_str(), 1);
    // No sound card is needed: SDL's silent output takes the samples at the real rate.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Both output streams go to a file, because the bench searches the game's messages after it
    // has ended.
    const int log = open(gameLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    std::vector<char*> argvGame;
    for (std::string& s : args) argvGame.push_back(s.data());
    argvGame.push_back(nullptr);
    // execv does not search PATH, so a game given with --game needs its path.
    execv(argvGame[0], argvGame.data());
    _exit(127);
  }

  long long peakSampledKb = 0;
  double peakAt = 0;
  Breakdown atPeak;
  int status = 0;
  rusage usage{};
  for (;;) {
    // WNOHANG lets the sampling go on while the game runs. The call that reaps the game also fills
    // in usage, which the final figures need.
    const pid_t done = wait4(game, &status, WNOHANG, &usage);
    if (done == game || done < 0) break;
    const long long rss = StatusField(game, "VmRSS");
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // smaps is longer to read than one status field, so it is read only at a new largest sample.
    // It is read a moment later, so its total may differ a little from rss, and when it cannot be
    // read the earlier breakdown stays.
    if (rss > peakSampledKb) {
      peakSampledKb = rss;
      peakAt = elapsed;
      if (auto b = ReadBreakdown(game)) atPeak = *b;
    }
    for (Shot& shot : options.shots) {
      // A shot is taken at the first sample at or after its time, counted in real seconds from the
      // launch.
      if (shot.taken || elapsed < shot.atSeconds) continue;
      shot.taken = true;
      std::vector<unsigned char> rgb;
      int w = 0, h = 0;
      if (ReadXwd(fbDir + "/Xvfb_screen0", rgb, w, h) && WritePng(shot.file, rgb, w, h)) {
        std::printf("window memory: the window at %.1f s is %s\n", elapsed, shot.file.c_str());
      } else {
        std::printf("window memory: could not read the screen for %s\n", shot.file.c_str());
      }
    }
    std::this_thread::sleep_for(kSampleEvery);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The server is stopped only now, because the game needed its display until it ended.
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);

  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("window memory: the game failed (%s %d) after %.1f s\n", WIFEXITED(status) ? "exit code" : "signal",
                WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), wall);
    return 1;
  }
  std::ifstream logIn(gameLog);
  const std::string said((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
  // A run without a window would give the memory of something else, so no figure is printed for
  // it.
  if (said.find("running headless") != std::string::npos) {
    std::printf("window memory: the game could not open a window on the X server; nothing measured, target < %.0f MB\n",
                kTargetMb);
    return 1;
  }
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A plain text search; the quotes make it match the whole string and not a longer word. A
  // missing report leaves the text empty and counts as not completed.
  const bool complete = text.find("\"Complete\"") != std::string::npos;
  if (!complete) {
    // The figures are still printed; the closing line and the exit code carry the failure.
    std::printf("window memory: the autoplayed song did not complete in %.0f s of game time\n", options.seconds);
  }

  // The kernel's own high-water mark, in kB on Linux, so it includes peaks between the samples.
  const long long peakKb = usage.ru_maxrss;
  long long driverKb = 0;
  std::vector<std::pair<long long, std::string>> files;
  for (const auto& [name, kb] : atPeak.fileKb) {
    if (IsDriverFile(name)) driverKb += kb;
    files.emplace_back(kb, name);
  }
  // Sorting through reverse iterators puts the largest first; pairs compare by size and then by
  // name.
  std::sort(files.rbegin(), files.rend());
  std::printf(
      "window memory: at the largest sample (%.1f MB, %.1f s after launch): anonymous %.1f MB, mapped files "
      "%.1f MB (the GL driver's libraries %.1f MB)\n",
      Mb(peakSampledKb), peakAt, Mb(atPeak.anonKb), Mb(atPeak.totalKb() - atPeak.anonKb), Mb(driverKb));
  for (size_t i = 0; i < files.size() && i < 6; ++i) {
    std::printf("window memory:   %-28s %6.1f MB\n", files[i].second.c_str(), Mb(files[i].first));
  }
  std::printf("window memory: %.0f s of game time in %.1f s, game CPU %.1f s\n", options.seconds, wall,
              static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
  // The phrase is 17 characters long, and the word after it, up to the next space, is the
  // renderer's name. A log without the phrase gives "?".
  const std::size_t drew = said.find("Drawing with the ");
  const std::string renderer =
      drew == std::string::npos ? "?" : said.substr(drew + 17, said.find(' ', drew + 17) - drew - 17);
  const double peakMb = Mb(std::max(peakKb, peakSampledKb));
  std::printf("window memory: --renderer %s drew with the %s renderer%s\n", options.renderer.c_str(), renderer.c_str(),
              said.find("No graphics device") != std::string::npos ? " (no graphics device on this machine)" : "");
  // The driver's heap is anonymous memory like the game's own, so only its libraries are told apart.
  std::printf("window memory: the GL driver's share of the peak: its libraries %.1f MB resident (plus its heap)\n",
              Mb(driverKb));
  std::printf(
      "peak memory of the game in a %dx%d window (%s renderer), a whole autoplayed song%s: figure %.1f MB, "
      "target < %.0f MB\n",
      kWidth, kHeight, renderer.c_str(), complete ? "" : " (not completed)", peakMb, kTargetMb);
  return complete ? 0 : 1;
}
