// Tested by SettingsOptions_test.cpp and through every run.
#include "app/SettingsOptions.h"

#include "settings/CIni.h"

EngineOptions EngineOptionsOf(const CIni& settings, BufferGrowth* growth) {
  // charset holds the address that settings.charset() returns. Every other field is a value copied
  // now, so later changes to settings are not seen.
  EngineOptions options;
  options.mode = settings.Mode;
  options.charset = &settings.charset();
  options.dictionary.line_end = settings.DictLineEnd;
  options.dictionary.delimiter = settings.DictDelimiter;
  // With NoDictComment the comment is empty. Otherwise exactly DictCommentLength bytes are taken
  // from DictComment, so a length of 2 takes two bytes whatever follows.
  options.dictionary.comment =
      settings.NoDictComment
          ? std::string()
          : std::string(settings.DictComment, static_cast<std::size_t>(settings.DictCommentLength));
  options.dictionary.allow_delete = settings.DictAllowDelete;
  options.dictionary.entries = static_cast<std::uint32_t>(settings.DictEntries);
  options.line_end = settings.InLineEnd;
  options.cut_empty_line = settings.CutEmptyLine;
  options.count_list = settings.CountList;
  options.ignore_case = settings.IgnoreCase;
  // Mode 1's work block is sized in the same KB as the writer's buffer.
  options.work_kb = settings.OutBufKB;
  options.growth = growth;
  return options;
}

BufferOptions InputBufferOptions(const CIni& settings, BufferGrowth* growth) {
  // The reader is given INBUF and the same growth question the writer and engine receive.
  return BufferOptions{settings.InBufKB, growth};
}

BufferOptions OutputBufferOptions(const CIni& settings, BufferGrowth* growth) {
  return BufferOptions{settings.OutBufKB, growth};
}
