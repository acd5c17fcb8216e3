// The line ends of the settings (IN_LF, DICT_LF), numbered as the settings store them. How
// a reader splits lines by each is told in fileio/CFileIn.cpp; the bytes a writer puts after
// a line in fileio/CFileOut.h.
#pragma once

enum LineEnd : int { CRLF = 0, LF = 1, CR = 2, CRCRLF = 3 };
