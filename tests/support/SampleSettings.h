// The sample settings file the help window shows and writes, as it must appear, line by
// line and on disk byte for byte: what the tests of its text and of its window expect.
#pragma once

#include <string>
#include <vector>

/// The 28 lines, ASCII (so the same bytes in every character set).
inline const std::vector<std::string>& SampleSettingsLines() {
  static const std::vector<std::string> lines = {
      "[File]",
      "IN=sample.txt",
      "DICT=sample_dict.txt",
      "OUT=sample_out.txt",
      "IFSAME=BACKUP",
      "INBUF=4",
      "OUTBUF=4",
      "DICT_ENTRY=1000",
      "MODE=1",
      "COUNTLIST=NO",
      "NOZERO_DICTOUT=NO",
      "",
      "[Format]",
      "DICT_LF=CRLF",
      "DICT_CMNT=//",
      "DICT_DLMT=,",
      "DICT_ALLOW_DEL=NO",
      "IN_LF=CRLF",
      "IN_CMNT=NONE",
      "CUT_EMPTYLINE=NO",
      "IGNORE_CASE=FALSE",
      "CHARSET=CP932",
      "",
      "[Message]",
      "ERROR=ON",
      "END=ON",
      "PROGRESS=ON",
      "SHOWCOUNT=2",
  };
  return lines;
}

/// The file on disk: every line followed by CR LF.
inline std::string SampleSettingsBytes() {
  std::string bytes;
  for (const std::string& line : SampleSettingsLines()) bytes += line + "\r\n";
  return bytes;
}
