// What the backups' own files share: one copy at a time, whether made in the foreground (before a
// big change, a restore) or in the background (the daily copy).
#pragma once

namespace backup {

// While it lives, a copy or a restore runs in the foreground: the background starts none.
class Foreground {
 public:
  Foreground();
  ~Foreground();
  Foreground(const Foreground&) = delete;
  Foreground& operator=(const Foreground&) = delete;
  static bool active();
};

// Stops the copy the background has under way, if any, and waits for it (a moment).
void stopBackgroundCopy();

}  // namespace backup
