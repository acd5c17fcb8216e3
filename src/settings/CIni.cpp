// Tested by CIni_test.cpp.
//
// Load reads the three sections in a fixed order and checks each value as soon as it is
// read; the first failing check shows its one message and ends the load. Every section is
// read from a fresh snapshot of the file, taken before its keys are read (and once more
// after them), so a reload always sees the file as it now stands on disk. If the file
// disappears between sections, the later sections read their defaults.
#include "settings/CIni.h"

#include "platform/FileSystem.h"
#include "platform/IniInteger.h"
#include "platform/Path.h"
#include "platform/ProfileFile.h"
#include "settings/CMsg.h"
#include "settings/RunFileRules.h"

namespace {

// Empty or "CRLF" is CRLF; "LF", "CR", "CRCRLF" name the others; anything else is invalid.
bool ParseLineEnd(const std::string& value, LineEnd* line_end) {
  if (value.empty() || path::IsAsciiWord(value, "CRLF")) {
    *line_end = CRLF;
  } else if (path::IsAsciiWord(value, "LF")) {
    *line_end = LF;
  } else if (path::IsAsciiWord(value, "CR")) {
    *line_end = CR;
  } else if (path::IsAsciiWord(value, "CRCRLF")) {
    *line_end = CRCRLF;
  } else {
    return false;
  }
  return true;
}

// Stores a marker of 1 to 3 bytes, the unused bytes zero.
void SetMarker(const std::string& marker, char (&field)[3], std::int32_t* length) {
  for (std::size_t i = 0; i < 3; ++i) field[i] = i < marker.size() ? marker[i] : 0;
  *length = static_cast<std::int32_t>(marker.size());
}

}  // namespace

CIni::CIni(CMsg* msg, FileSystem& files) : msg_(msg), files_(&files) {}

void CIni::SetCharset(const Charset& charset) {
  charset_ = &charset;
  files_ = &files_->WithNames(charset);
}

bool CIni::Load(const std::string& ini_path) {
  // The settings path is a name of the file system's set until CHARSET names the run's.
  charset_ = &files_->Names();
  ProfileFile ini;
  if (!ini.Reload(*files_, ini_path)) {
    ReportIniError(IniError::kCannotOpen, ini_path);
    return false;
  }
  return Read(ini, ini_path);
}

bool CIni::LoadDefaults() {
  ProfileFile ini;
  ini.SetNoFile();
  return Read(ini, "");
}

void CIni::SetOverrides(std::vector<ProfileFile::Override> overrides, bool output_is_input) {
  overrides_ = std::move(overrides);
  output_is_input_ = output_is_input;
}

void CIni::InstallOverrides(ProfileFile& ini) const {
  std::vector<ProfileFile::Override> converted = overrides_;
  for (ProfileFile::Override& o : converted) o.value = charset_->FromUtf8(o.value);
  ini.SetOverrides(converted);
  if (!output_is_input_) return;
  converted.push_back({"File", "OUT", ini.Get("File", "IN", "")});
  ini.SetOverrides(std::move(converted));
}

bool CIni::Read(ProfileFile& ini, const std::string& ini_path) {
  const Charset& named_in = files_->Names();
  // CHARSET is ASCII: the overrides name it alike in every character set.
  ini.SetOverrides(overrides_);
  if (!ReadCharset(ini)) return false;
  InstallOverrides(ini);
  // ini_path is a name of the character set in force before CHARSET was read.
  const std::string path =
      charset_ == &named_in ? ini_path : charset_->FromUtf8(named_in.ToUtf8(ini_path));
  return ReadFileSection(ini, path) && CheckRequiredPaths() && CheckRunFiles() &&
         ReadFormatSection(ini, path) && ReadMessageSection(ini, path);
}

// The key and its value are ASCII, so they read the same in every character set. The set
// becomes the run's at once: the paths read next are its names, and the file system takes
// them as such.
bool CIni::ReadCharset(ProfileFile& ini) {
  // The key is looked up past any set's byte order mark, which would hide a [Format] on the
  // first line; the file is then read without a mark only in the set it belongs to.
  std::vector<std::string> marks;
  for (const Charset* charset : Charset::All()) marks.emplace_back(charset->ByteOrderMark());
  ini.SkipByteOrderMarks(marks);
  const std::string value = ini.Get("Format", "CHARSET", "");
  const bool absent = value.find_first_not_of(" \t") == std::string::npos;
  const Charset* named = absent ? &Charset::Cp932() : Charset::FromSetting(value);
  const Charset& charset = named != nullptr ? *named : Charset::Cp932();
  ini.SkipByteOrderMarks({std::string(charset.ByteOrderMark())});
  SetCharset(charset);
  if (named != nullptr) return true;
  ReportIniError(IniError::kBadCharset, "");
  return false;
}

bool CIni::ReadFileSection(ProfileFile& ini, const std::string& ini_path) {
  InPath = ini.Get("File", "IN", "");
  DictPath = ini.Get("File", "DICT", "");
  OutPath = ini.Get("File", "OUT", "");
  InBufKB = IniIntegerOr(ini.Get("File", "INBUF", ""), 4);
  if (InBufKB <= 0 || InBufKB > kMaxKB) {
    ReportIniError(IniError::kBadBufferSize, "");
    return false;
  }
  OutBufKB = IniIntegerOr(ini.Get("File", "OUTBUF", ""), 4);
  if (OutBufKB <= 0 || OutBufKB > kMaxKB) {
    ReportIniError(IniError::kBadBufferSize, "");
    return false;
  }
  DictEntries = IniIntegerOr(ini.Get("File", "DICT_ENTRY", ""), 1000);
  if (DictEntries <= 0) {
    ReportIniError(IniError::kBadDictEntry, "");
    return false;
  }
  Mode = IniIntegerOr(ini.Get("File", "MODE", ""), 1);
  KeepBackup = !path::IsAsciiWord(ini.Get("File", "IFSAME", ""), "NOBACKUP");
  CountList = path::IsAsciiWord(ini.Get("File", "COUNTLIST", ""), "YES");
  NoZeroDictOut = path::IsAsciiWord(ini.Get("File", "NOZERO_DICTOUT", ""), "YES");
  ini.Reload(*files_, ini_path);
  return true;
}

bool CIni::CheckRequiredPaths() {
  struct Required {
    std::string* field;
    const char* key;
  };
  for (const Required& r :
       {Required{&InPath, "IN="}, Required{&DictPath, "DICT="}, Required{&OutPath, "OUT="}}) {
    if (r.field->empty()) {
      ReportIniError(IniError::kRequired, r.key);
      return false;
    }
    *r.field = path::FullPath(*r.field, *charset_);
  }
  return true;
}

bool CIni::CheckRunFiles() {
  switch (RunFileRules::CheckDictionary(DictPath, *this)) {
    case RunFileRules::Dictionary::kCountListName:
      ReportIniError(IniError::kCountListDictionary, "");
      return false;
    case RunFileRules::Dictionary::kNewName:
      ReportIniError(IniError::kNewDictionary, "");
      return false;
    case RunFileRules::Dictionary::kAllowed:
      break;
  }

  // Linux names are case-sensitive: OUT is IN when it is the same full path, or a name that
  // leads through symlinks to IN's own name. A hard link is another name: writing it is
  // no work in place (and the writer then finds the input in use).
  InPlace = files_->SameName(OutPath, InPath);

  if (KeepBackup && InPlace && RunFileRules::IsBackupName(InPath)) {
    ReportIniError(IniError::kBackupInput, "");
    return false;
  }
  return true;
}

bool CIni::Reread(ProfileFile& ini, const std::string& ini_path) {
  if (ini.Reload(*files_, ini_path)) return true;
  ReportIniError(IniError::kCannotOpen, ini_path);
  return false;
}

bool CIni::ReadFormatSection(ProfileFile& ini, const std::string& ini_path) {
  if (!Reread(ini, ini_path)) return false;
  if (!ParseLineEnd(ini.Get("Format", "IN_LF", ""), &InLineEnd)) {
    ReportIniError(IniError::kBadLineEnd, "IN_LF=");
    return false;
  }
  if (!ParseLineEnd(ini.Get("Format", "DICT_LF", ""), &DictLineEnd)) {
    ReportIniError(IniError::kBadLineEnd, "DICT_LF=");
    return false;
  }
  if (!ReadDictComment(ini.Get("Format", "DICT_CMNT", "")) ||
      !ReadDictDelimiter(ini.Get("Format", "DICT_DLMT", "")) ||
      !ReadInComment(ini.Get("Format", "IN_CMNT", ""))) {
    return false;
  }
  DictAllowDelete = path::IsAsciiWord(ini.Get("Format", "DICT_ALLOW_DEL", ""), "YES");
  IgnoreCase = path::IsAsciiWord(ini.Get("Format", "IGNORE_CASE", "FALSE"), "TRUE");
  CutEmptyLine = path::IsAsciiWord(ini.Get("Format", "CUT_EMPTYLINE", "NO"), "YES");
  ini.Reload(*files_, ini_path);
  return true;
}

bool CIni::ReadDictComment(const std::string& value) {
  if (value.empty()) {
    NoDictComment = false;
    SetMarker("//", DictComment, &DictCommentLength);
  } else if (path::IsAsciiWord(value, "NONE")) {
    NoDictComment = true;
  } else if (value.size() > 3) {
    ReportIniError(IniError::kMarkerTooLong, "");
    return false;
  } else {
    NoDictComment = false;
    SetMarker(value, DictComment, &DictCommentLength);
  }
  return true;
}

bool CIni::ReadDictDelimiter(const std::string& value) {
  if (path::IsAsciiWord(value, "\\T")) {
    DictDelimiter = '\t';
  } else if (value.empty()) {
    DictDelimiter = ' ';
  } else if (value.size() != 1) {
    ReportIniError(IniError::kDelimiterNotOneByte, "");
    return false;
  } else if (value[0] == '\\') {
    ReportIniError(IniError::kBackslashDelimiter, "");
    return false;
  } else {
    DictDelimiter = value[0];
  }
  return true;
}

bool CIni::ReadInComment(const std::string& value) {
  if (value.empty() || path::IsAsciiWord(value, "NONE")) {
    InCommentKind = NoMarker;
  } else if (value[0] == '^') {
    std::string marker = value.substr(1);
    if (marker.empty() || marker.size() > 3) {
      ReportIniError(IniError::kMarkerTooLong, "");
      return false;
    }
    InCommentKind = OnlyMarked;
    SetMarker(marker, InComment, &InCommentLength);
  } else if (value.size() > 3) {
    ReportIniError(IniError::kMarkerTooLong, "");
    return false;
  } else {
    InCommentKind = SkipMarked;
    SetMarker(value, InComment, &InCommentLength);
  }
  return true;
}

bool CIni::ReadMessageSection(ProfileFile& ini, const std::string& ini_path) {
  if (!Reread(ini, ini_path)) return false;
  ShowErrors = !path::IsAsciiWord(ini.Get("Message", "ERROR", ""), "OFF");
  ShowEnd = !path::IsAsciiWord(ini.Get("Message", "END", ""), "OFF");
  ShowProgress = !path::IsAsciiWord(ini.Get("Message", "PROGRESS", ""), "OFF");
  std::int32_t show_count = IniIntegerOr(ini.Get("Message", "SHOWCOUNT", ""), 2);
  if (show_count == -1) {
    ShowCount = false;
  } else if (show_count >= 0 && show_count <= kMaxKB) {
    ShowCount = true;
    ShowCountBytes = static_cast<std::uint32_t>(show_count) * 1024u;
  } else {
    ReportIniError(IniError::kBadShowCount, "");
    return false;
  }
  ini.Reload(*files_, ini_path);

  if (!ShowProgress) ShowCount = false;
  return true;
}

void CIni::ReportIniError(IniError code, const std::string& text) {
  if (msg_ == nullptr) return;
  const std::string t = charset_->ToUtf8(text);
  std::string message;
  switch (code) {
    case IniError::kCannotOpen:
      message = t + " が開けません";
      break;
    case IniError::kCannotRead:
      message = t + " が読み込めません";
      break;
    case IniError::kBadLineEnd:
      message = "iniファイルの" + t + "にはCRLF/CR/LF/CRCRLFのいずれかを指定してください";
      break;
    case IniError::kMarkerTooLong:
      message = "iniファイルのDICT_CMNT=/IN_CMNT=は長さ3バイト以下で指定してください";
      break;
    case IniError::kDelimiterNotOneByte:
      message = "iniファイルのDICT_DLMT=は長さ1バイトで指定してください";
      break;
    case IniError::kRequired:
      message = "iniファイルの" + t + "は必須パラメータです";
      break;
    case IniError::kCountListDictionary:
      message = "COUNTLIST=YESの場合、DICT=のファイルの拡張子は.cnt以外にしてください";
      break;
    case IniError::kNewDictionary:
      message = "NOZERO_DICTOUT=YESの場合、DICT=のファイルの拡張子は.new以外にしてください";
      break;
    case IniError::kBackupInput:
      message =
          "入力ファイル名と出力ファイル名が同じでIFSAME=BACKUPの場合は、"
          "入力ファイル名の拡張子は.bak以外にしてください";
      break;
    case IniError::kBackslashDelimiter:
      message = "iniファイルのDICT_DLMT=に \\ は指定できません";
      break;
    case IniError::kBadBufferSize:
      message = "iniファイルのIN_BUF=/OUT_BUF=は正の整数で指定してください";
      break;
    case IniError::kBadShowCount:
      message = "iniファイルのSHOWCOUNT=は-1か0か正の整数で指定してください";
      break;
    case IniError::kBadDictEntry:
      message = "iniファイルのDICT_ENTRY=は正の整数で指定してください";
      break;
    case IniError::kOutputClash:
      message = "出力ファイル・バックアップファイル " + t + " はDICT=のファイル以外にしてください";
      break;
    case IniError::kCountListClash:
      message = "COUNTLIST=YESの場合、COUNTLIST用ファイル " + t +
                " はIN=/OUT=/DICT=のファイル以外にしてください";
      break;
    case IniError::kBadCharset: {
      // The sets of the charset table: "CP932かUTF-8".
      std::string names;
      for (const Charset* charset : Charset::All()) {
        if (!names.empty()) names += "か";
        names += charset->Name();
      }
      message = "iniファイルのCHARSET=は" + names + "を指定してください";
      break;
    }
  }
  msg_->Report(MsgKind::Error, message);
}
