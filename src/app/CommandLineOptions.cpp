// Tested through CommandLine_test.cpp.
#include "app/CommandLineOptions.h"

#include <string_view>

#include "platform/Charset.h"
#include "platform/Path.h"
#include "settings/SettingKeys.h"

namespace commandline {

namespace {

// Appends, so for a key given twice both entries stay and the later one counts.
void SetKey(Options& o, const char* section, const char* key, std::string value) {
  o.overrides.push_back({section, key, std::move(value)});
}

// Used for --line-end. Each word is compared with path::IsAsciiWord against the uppercase
// spelling, while --help shows the choices in lowercase.
bool IsOneOf(const std::string& value, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (path::IsAsciiWord(value, word)) return true;
  }
  return false;
}

// SECTION.KEY=VALUE for a key of the settings file; the key as the table writes it.
bool SetAnyKey(Options& o, const std::string& value) {
  // The value splits at its first '=' and the name at its first '.'. "Format.DICT_CMNT=#" gives
  // section "Format", key "DICT_CMNT" and value "#"; a value may itself contain '='.
  const std::size_t eq = value.find('=');
  if (eq == std::string::npos) return false;
  const std::string name = value.substr(0, eq);
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  const settingkeys::Key* key = settingkeys::Find(std::string_view(name).substr(0, dot),
                                                  std::string_view(name).substr(dot + 1));
  // A key unknown to settingkeys returns false, which the parser reports with kBadKey. A known key
  // is stored with the table's own section and name.
  if (key == nullptr) return false;
  SetKey(o, key->section, key->name, value.substr(eq + 1));
  return true;
}

// Row order is the order of --help. A row's index is also its getopt_long value offset, so both
// follow any reordering together.
constexpr OptionRow kOptions[] = {
    {"dict", 'd', "FILE", Group::kSettings,
     "the dictionary (DICT=); repeat for several, used in order",
     "辞書ファイル（DICT=）。複数なら順に使用", Request::Run,
     [](Options& o, const std::string& v) {
       o.dictionaries.push_back(v);
       return true;
     }},
    {"mode", 'm', "1|2|3", Group::kSettings, "the matching mode (MODE=)", "置換モード（MODE=）",
     Request::Run,
     [](Options& o, const std::string& v) {
       // The override is recorded before the value is checked; a false return makes the whole
       // parse a usage error anyway.
       SetKey(o, "File", "MODE", v);
       // Only exactly "1", "2" or "3" is accepted.
       return v == "1" || v == "2" || v == "3";
     }},
    {"in-place", 'i', nullptr, Group::kSettings,
     "replace the input itself (OUT=IN), keeping a .bak backup",
     "入力ファイル自体を置換（OUT=IN）。.bak を残します", Request::Run,
     [](Options& o, const std::string&) {
       o.in_place = true;
       return true;
     }},
    {"no-backup", 0, nullptr, Group::kSettings, "keep no .bak backup in place (IFSAME=NOBACKUP)",
     "上書き時に .bak を残さない（IFSAME=NOBACKUP）", Request::Run,
     [](Options& o, const std::string&) {
       // --no-backup sets both the flag and the IFSAME key, so it shows in a file job through
       // no_backup and in a settings job through the override.
       o.no_backup = true;
       SetKey(o, "File", "IFSAME", "NOBACKUP");
       return true;
     }},
    {"output", 'o', "FILE", Group::kSettings, "the output file (OUT=); - is standard output",
     "出力ファイル（OUT=）。- は標準出力", Request::Run,
     [](Options& o, const std::string& v) {
       o.output = v;
       // An empty -o is refused; "-" passes and means standard output.
       return !v.empty();
     }},
    {"charset", 'e', "cp932|utf-8", Group::kSettings, "the character set of the texts (CHARSET=)",
     "テキストの文字コード（CHARSET=）", Request::Run,
     [](Options& o, const std::string& v) {
       SetKey(o, "Format", "CHARSET", v);
       // The value must be a character set that Charset::FromSetting knows.
       return !v.empty() && Charset::FromSetting(v) != nullptr;
     }},
    {"line-end", 0, "crlf|lf|cr|crcrlf", Group::kSettings,
     "the line end of the inputs and outputs (IN_LF=)", "入力・出力の改行コード（IN_LF=）",
     Request::Run,
     [](Options& o, const std::string& v) {
       SetKey(o, "Format", "IN_LF", v);
       return IsOneOf(v, {"CRLF", "LF", "CR", "CRCRLF"});
     }},
    {"delimiter", 0, "C", Group::kSettings, "the find/replace delimiter (DICT_DLMT=); \\t is a tab",
     "辞書の区切り文字（DICT_DLMT=）。\\t はタブ", Request::Run,
     [](Options& o, const std::string& v) {
       SetKey(o, "Format", "DICT_DLMT", v);
       // Any value is accepted here, the empty one included.
       return true;
     }},
    {"ignore-case", 0, nullptr, Group::kSettings, "mode 3 ignores letter case (IGNORE_CASE=TRUE)",
     "モード3で大文字小文字を区別しない（IGNORE_CASE=TRUE）", Request::Run,
     [](Options& o, const std::string&) {
       SetKey(o, "Format", "IGNORE_CASE", "TRUE");
       return true;
     }},
    {"count-list", 0, nullptr, Group::kSettings,
     "a count list beside each dictionary (COUNTLIST=YES)",
     "辞書ごとにカウントリストを出力（COUNTLIST=YES）", Request::Run,
     [](Options& o, const std::string&) {
       SetKey(o, "File", "COUNTLIST", "YES");
       return true;
     }},
    {"quiet", 'q', nullptr, Group::kSettings, "no end message, no progress (END=OFF, PROGRESS=OFF)",
     "終了メッセージと進行状況なし（END=OFF, PROGRESS=OFF）", Request::Run,
     [](Options& o, const std::string&) {
       // --quiet sets two keys, END and PROGRESS, both to OFF.
       SetKey(o, "Message", "END", "OFF");
       SetKey(o, "Message", "PROGRESS", "OFF");
       return true;
     }},
    {"set", 0, "SECTION.KEY=VALUE", Group::kSettings,
     "any key, e.g. Format.DICT_CMNT=#; repeatable", "任意のキー（例: Format.DICT_CMNT=#）。複数可",
     Request::Run, SetAnyKey},
    {"relative-to-settings", 0, nullptr, Group::kSettings,
     "relative names in the settings file from its folder",
     "設定ファイル内の相対パスをそのフォルダから探す", Request::Run,
     [](Options& o, const std::string&) {
       // This flag only matters in a settings job; ClassifyFileJob refuses it.
       o.relative_to_settings = true;
       return true;
     }},
    {"output-dir", 0, "DIR", Group::kFiles,
     "outputs into DIR with the inputs' names and subfolders",
     "DIR に入力と同じ名前・サブフォルダで出力", Request::Run,
     [](Options& o, const std::string& v) {
       o.output_dir = v;
       return !v.empty();
     }},
    {"recursive", 'r', nullptr, Group::kMany,
     "FILE may be a folder: its files, not hidden ones or links",
     "FILE にフォルダ: その下の全ファイル（隠し・リンクは除く）", Request::Run,
     [](Options& o, const std::string&) {
       o.recursive = true;
       return true;
     }},
    {"include", 0, "GLOB", Group::kMany, "with -r, only files whose name matches; repeatable",
     "-r で名前が一致するファイルだけ。複数可", Request::Run,
     [](Options& o, const std::string& v) {
       o.include.push_back(v);
       return true;
     }},
    {"exclude", 0, "GLOB", Group::kMany, "with -r, skip files and folders whose name matches",
     "-r で名前が一致するファイル・フォルダを除く。複数可", Request::Run,
     [](Options& o, const std::string& v) {
       o.exclude.push_back(v);
       return true;
     }},
    {"help", 'h', nullptr, Group::kOther, "print this help and exit", "このヘルプを表示して終了",
     Request::Help, [](Options&, const std::string&) { return true; }},
    {"version", 0, nullptr, Group::kOther, "print the version and exit", "バージョンを表示して終了",
     Request::Version, [](Options&, const std::string&) { return true; }},
};

}  // namespace

// Returns the static array as a span; callers get every row in --help order.
std::span<const OptionRow> OptionTable() { return kOptions; }

}  // namespace commandline
