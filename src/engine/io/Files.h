#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Files and folders on disk. Nothing here throws: operations answer bool or optional and log what
// went wrong with the path. Writes go to a temporary file beside the target, are flushed and
// renamed over it, so a crash leaves the old file or the new one, never half.
class Files {
 public:
  static constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1);

  // Whole-file reads. A missing file is a plain "no" (not logged); any other failure is logged.
  // Only regular files are read: a FIFO or a device would block or never end, so it is refused
  // before any read, as is a file larger than maxBytes.
  static std::optional<std::string> ReadText(const std::string& path, std::size_t maxBytes = kNoSizeLimit);
  static std::optional<std::vector<unsigned char>> ReadBytes(const std::string& path,
                                                             std::size_t maxBytes = kNoSizeLimit);

  // Atomic whole-file writes; the parent folder is made when missing.
  static bool WriteTextAtomic(const std::string& path, const std::string& text);
  static bool WriteBytesAtomic(const std::string& path, const std::vector<unsigned char>& bytes);
  static bool WriteAtomic(const std::string& path, const void* data, size_t size);

  static bool Exists(const std::string& path);  // file or folder
  static bool FileExists(const std::string& path);
  static bool FolderExists(const std::string& path);
  static std::optional<std::size_t> FileSize(const std::string& path);

  // Makes the folder and its parents; true when it exists afterwards.
  static bool MakeFolder(const std::string& path);
  // True when the file is gone afterwards (a missing file is not an error); refuses folders.
  static bool DeleteFile(const std::string& path);
  // Deletes the folder with everything in it; true when it is gone afterwards.
  static bool DeleteFolder(const std::string& path);
  // Renames a file or folder, replacing a file at the target.
  static bool Move(const std::string& from, const std::string& to);

  // Full paths of the entries of a folder, sorted by name; empty (and logged) when unreadable.
  static std::vector<std::string> ListFolders(const std::string& folder);
  // extension filters by ".ext" (case-sensitive); empty lists every file.
  static std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension = {});

  // Path text only; none of these touch the disk.
  static bool IsHidden(const std::string& path);  // the last name starts with '.'
  static std::string FileName(const std::string& path);
  static std::string FileNameWithoutExtension(const std::string& path);
  static std::string Extension(const std::string& path);  // ".json", or empty
  // extension with or without its dot; empty removes the extension.
  static std::string ChangeExtension(const std::string& path, const std::string& extension);
  static std::string Parent(const std::string& path);    // "" for a bare name
  static std::string PathRoot(const std::string& path);  // "/" for an absolute path, else ""
  static bool IsFullyQualified(const std::string& path);
  // Joins with one separator; an absolute second part is not given special meaning.
  static std::string Combine(const std::string& folder, const std::string& name);
};

}  // namespace engine
