// Lines read from a string and lines written into one: the line source and sink of tests
// and fuzz targets that drive the dictionary loader and the engines without files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fileio/LineSink.h"
#include "fileio/LineSource.h"
#include "settings/LineEnd.h"

/// Lines of a string, split as the line reader splits a file. The reader's buffer is
/// modelled by its size: it starts at capacity and grows by step while a line and its
/// line end do not fit (without the reader's question).
class StringSource : public LineSource {
 public:
  StringSource(std::string name, std::string text, std::uint32_t capacity = 4096,
               std::uint32_t step = 4096)
      : name_(std::move(name)), text_(std::move(text)), capacity_(capacity), step_(step) {}

  bool ReadLine(LineEnd kind) override {
    grew_ = false;
    if (next_ >= text_.size()) {
      ended_ = true;
      return true;
    }
    std::size_t end = next_;
    std::size_t end_bytes = 0;
    for (;; ++end) {
      if (end >= text_.size()) break;
      const char c = text_[end];
      if (kind == LF && c == '\n') break;
      if (kind == CR && c == '\r') break;
      if ((kind == CRLF || kind == CRCRLF) && c == '\n' && end > next_ && text_[end - 1] == '\r') {
        end_bytes = kind == CRCRLF && end - 1 > next_ && text_[end - 2] == '\r' ? 2 : 1;
        break;
      }
    }
    unterminated_ = end >= text_.size();
    line_ = std::string_view(text_).substr(next_, end - next_ - end_bytes);
    const std::size_t taken = end - next_ + (unterminated_ ? 0 : 1);
    while (taken >= capacity_) {
      capacity_ += step_;
      grew_ = true;
    }
    next_ = end + 1;
    ++number_;
    return true;
  }
  bool Ended() const override { return ended_; }
  std::string_view Line() const override { return line_; }
  bool LineUnterminated() const override { return unterminated_; }
  std::int32_t LineNumber() const override { return number_; }
  const std::string& Name() const override { return name_; }
  /// The modelled buffer's size, and whether it grew for the line just delivered.
  std::uint32_t BufferCapacity() const { return capacity_; }
  bool BufferGrew() const { return grew_; }

 private:
  std::string name_;
  std::string text_;
  std::size_t next_ = 0;
  std::string_view line_;
  bool ended_ = false;
  bool unterminated_ = false;
  std::int32_t number_ = 0;
  std::uint32_t capacity_;
  std::uint32_t step_;
  bool grew_ = false;
};

/// The completed lines in a string, as the writer's file would hold them; an unfinished
/// line is dropped, as the writer drops it at close.
class StringSink : public LineSink {
 public:
  explicit StringSink(std::string name = "out.txt", std::uint32_t capacity = 4096)
      : name_(std::move(name)), capacity_(capacity) {}

  bool Write(const char* data, std::size_t n) override {
    pending_.append(data, n);
    return true;
  }
  bool WriteLineEnd(LineEnd kind) override {
    pending_ += kind == LF ? "\n" : kind == CR ? "\r" : "\r\n";
    EndLine();
    return true;
  }
  void EndLine() override {
    text += pending_;
    pending_.clear();
    ++lines_;
  }
  const std::string& Name() const override { return name_; }
  std::int32_t CompletedLines() const override { return lines_; }
  std::uint32_t BufferCapacity() const override { return capacity_; }
  bool Resize(std::uint64_t new_size) override {
    if (new_size > capacity_) capacity_ = static_cast<std::uint32_t>(new_size);
    return true;
  }

  std::string text;

 private:
  std::string name_;
  std::string pending_;
  std::int32_t lines_ = 0;
  std::uint32_t capacity_;
};
