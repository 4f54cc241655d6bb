#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A list of note labels, read like a vector and changed only by assigning a whole list (a braced
// list or a vector converts). Each assignment adds one to its owner's change count, so tables built
// from the lists are rebuilt only after one.
class NoteLabelList {
 public:
  NoteLabelList() = default;
  NoteLabelList(std::initializer_list<std::string> labels) : labels_(labels) {}
  NoteLabelList(std::vector<std::string> labels) : labels_(std::move(labels)) {}
  NoteLabelList(const NoteLabelList& other) : labels_(other.labels_) {}

  NoteLabelList& operator=(const NoteLabelList& other) {
    labels_ = other.labels_;
    if (alsoCount_) ++*alsoCount_;
    return *this;
  }

  // Every later assignment adds one to counter, which the owner keeps for all its lists. A copy of
  // the list does not take it over.
  void AlsoCountIn(std::uint64_t* counter) { alsoCount_ = counter; }

  const std::vector<std::string>& labels() const { return labels_; }
  operator const std::vector<std::string>&() const { return labels_; }
  std::vector<std::string>::const_iterator begin() const { return labels_.begin(); }
  std::vector<std::string>::const_iterator end() const { return labels_.end(); }
  std::size_t size() const { return labels_.size(); }
  bool empty() const { return labels_.empty(); }
  const std::string& operator[](std::size_t i) const { return labels_[i]; }
  bool operator==(const std::vector<std::string>& other) const { return labels_ == other; }

 private:
  std::vector<std::string> labels_;
  std::uint64_t* alsoCount_ = nullptr;
};
