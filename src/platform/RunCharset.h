// The character set of the run's texts where they meet the world outside the files: names
// handed to the operating system, names and texts shown on the screen, names that come
// from the operating system or the GUI.
//
// Inside the system a text is the bytes of the run's character set: CP932 by default, the
// settings file's CHARSET otherwise. Names on Linux and texts on the screen are UTF-8, so
// a CP932 run converts at these edges and a UTF-8 run passes the bytes through unchanged.
// A run has one character set, known once the settings file's CHARSET is read (before any
// of its paths is used); it is kept here for the whole process rather than handed to each
// file-system call, message and window, since every one of them must agree on it.
#pragma once

#include <string>
#include <string_view>

#include "platform/Charset.h"

namespace runcharset {

/// The run's character set: CP932 until Set.
const Charset& Get();
/// Makes charset the run's. The settings reader calls it as soon as CHARSET is read.
void Set(const Charset& charset);

/// A run text (a name, a pattern, a line) as UTF-8, for the operating system and the screen.
std::string ToUtf8(std::string_view text);
/// A UTF-8 text from the operating system or the GUI as a run text.
std::string FromUtf8(std::string_view text);

/// Makes charset the run's for its lifetime and then puts the one before back (tests).
class Scoped {
 public:
  explicit Scoped(const Charset& charset) : saved_(Get()) { Set(charset); }
  ~Scoped() { Set(saved_); }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

 private:
  const Charset& saved_;
};

}  // namespace runcharset
