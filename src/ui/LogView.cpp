/*
 * Shows recent log lines in a label. The log listener formats each line and puts it in a
 * mutex-guarded inbox; Update takes the inbox over, trims the kept lines and rebuilds the text.
 */
#include "ui/LogView.h"

#include <mutex>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Text.h"

struct LogView::Inbox {
  std::mutex mutex;
  std::vector<std::string> pending;
};

LogView::LogView() : inbox_(std::make_shared<Inbox>()) {}

LogView::~LogView() {
  if (listener_) engine::Log::RemoveListener(listener_);
}

void LogView::OnEnable() {
  // The listener holds the inbox and not the view, so a call on another thread never touches a
  // destroyed view.
  std::shared_ptr<Inbox> inbox = inbox_;
  listener_ = engine::Log::AddListener([inbox](engine::Log::Level level, std::string_view line) {
    std::string entry = std::string(engine::Log::LevelName(level)) + ": " + std::string(line);
    // A 200-character entry keeps its first 157 characters plus three dots, 160 in all.
    if (entry.size() > kMaxLineLength) entry = entry.substr(0, kMaxLineLength - 3) + "...";
    std::lock_guard lock(inbox->mutex);
    inbox->pending.push_back(std::move(entry));
    if (inbox->pending.size() > kMaxLines) inbox->pending.erase(inbox->pending.begin());
  });
}

void LogView::OnDisable() {
  engine::Log::RemoveListener(listener_);
  listener_ = 0;
}

void LogView::Update() {
  std::vector<std::string> arrived;
  {
    std::lock_guard lock(inbox_->mutex);
    // The swap keeps the lock short; the label is built outside it.
    arrived.swap(inbox_->pending);
  }
  if (arrived.empty()) return;
  for (std::string& line : arrived) lines_.push_back(std::move(line));
  while (lines_.size() > kMaxLines) lines_.pop_front();
  std::string shown;
  for (const std::string& line : lines_) {
    if (!shown.empty()) shown += '\n';
    shown += line;
  }
  if (engine::Text* label = text.Get()) label->SetText(std::move(shown));
}
