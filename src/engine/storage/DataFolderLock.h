#pragma once

#include <memory>
#include <string>

namespace engine {

// One game at a time on a data folder: two would each save over the other's progress. The lock
// is a file in the folder naming the owner's process id, held by an operating-system lock that
// ends with the process, so the file of a process that no longer runs is stale and taken over.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "dravonquil.lock";

  struct Result {
    std::unique_ptr<DataFolderLock> lock;  // null when the folder is in use or cannot be locked
    long ownerPid = 0;                     // the process holding it, when known
    std::string error;
  };

  // Takes the folder (made when missing) for this process. With the folder held, the unfinished
  // files of a game killed mid-write (atomic writes' temporaries, downloads' ".part" files) are
  // removed, since no other game can still be writing them.
  static Result Acquire(const std::string& folder);

  // Removes those unfinished files from the folder and its sub-folders; how many went.
  static int RemoveUnfinishedFiles(const std::string& folder);

  // Lets the folder go: the file is removed.
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  const std::string& path() const { return path_; }

 private:
  DataFolderLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_;
  std::string path_;
};

}  // namespace engine
