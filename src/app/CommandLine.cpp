// Tested by tests/app/CommandLine_test.cpp and tests/e2e/CommandLine_test.cpp.
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Charset.h"
#include "platform/SettingsFolder.h"

// The build passes the version and the installed manual page's path (UTF-8).
#ifndef XAMO_VERSION
#define XAMO_VERSION "unknown"
#endif
#ifndef XAMO_MANUAL
#define XAMO_MANUAL "xamo.1"
#endif

namespace commandline {

namespace {

const char* NonEmpty(const char* value) {
  return value != nullptr && *value != 0 ? value : nullptr;
}

bool IsCLocale(const char* name) {
  return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

// "ja", "ja_JP", "ja_JP.UTF-8", "ja@..." and the like, read up to the end of the entry.
bool IsJapanese(const char* name) {
  return std::strncmp(name, "ja", 2) == 0 &&
         (name[2] == 0 || name[2] == '_' || name[2] == '.' || name[2] == '@' || name[2] == ':');
}

constexpr const char* kEnglish =
    "xamo %VERSION% - batch find-and-replace for Japanese text in Shift-JIS (CP932)\n"
    "\n"
    "Usage: xamo [SETTINGS.ini]\n"
    "       xamo --help | -h | --version\n"
    "\n"
    "A settings file names an input file, a dictionary of find/replace pairs and an output\n"
    "file; xamo applies the dictionary to every line of the input and writes the output\n"
    "(MODE=1 cascading, MODE=2 single pass, MODE=3 regular expressions).\n"
    "\n"
    "Without an argument the settings file is\n"
    "  %SETTINGS%\n"
    "A folder Multi beside it switches to multi-file operation; Multi/autoexec.lst there\n"
    "runs its lists without asking. An argument must end in .ini; a relative name is\n"
    "taken from the current folder.\n"
    "\n"
    "Environment:\n"
    "  XAMO_UI=qt       the desktop front-end (the default when DISPLAY or\n"
    "                   WAYLAND_DISPLAY is set)\n"
    "  XAMO_UI=console  the terminal front-end: messages go to standard error as\n"
    "                   \"KIND: TEXT\" lines, questions read y or n from standard input\n"
    "\n"
    "Exit status: 0 when the whole run succeeded, 1 otherwise.\n"
    "\n"
    "Manual: man xamo (%MANUAL%)\n";

constexpr const char* kJapanese =
    "xamo %VERSION% - 日本語テキスト（Shift-JIS / CP932）の一括置換ツール\n"
    "\n"
    "使い方: xamo [設定ファイル.ini]\n"
    "        xamo --help | -h | --version\n"
    "\n"
    "設定ファイルで入力ファイル、辞書ファイル（検索文字列と置換文字列の組）、出力ファイルを\n"
    "指定すると、入力の各行に辞書を適用して出力ファイルに書き出します\n"
    "（MODE=1 順次置換、MODE=2 一回走査、MODE=3 正規表現）。\n"
    "\n"
    "引数がなければ次の設定ファイルを使います:\n"
    "  %SETTINGS%\n"
    "同じフォルダに Multi フォルダがあれば複数ファイルを処理し、Multi/autoexec.lst が\n"
    "あればそのリストを確認なしで実行します。引数の拡張子は .ini でなければなりません。\n"
    "相対パスはカレントフォルダから探します。\n"
    "\n"
    "環境変数:\n"
    "  XAMO_UI=qt       デスクトップ版（DISPLAY か WAYLAND_DISPLAY があれば既定）\n"
    "  XAMO_UI=console  端末版: メッセージは標準エラーに「KIND: TEXT」の形で出し、\n"
    "                   確認には標準入力から y か n で答えます\n"
    "\n"
    "終了コード: すべて成功すれば 0、それ以外は 1\n"
    "\n"
    "マニュアル: man xamo（%MANUAL%）\n";

void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
  for (std::string::size_type at = 0; (at = text.find(placeholder, at)) != std::string::npos;
       at += value.size()) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

Request Parse(const std::vector<std::string>& args) {
  if (args.empty()) return Request::Run;
  if (args[0] == "--help" || args[0] == "-h") return Request::Help;
  if (args[0] == "--version") return Request::Version;
  return Request::Run;
}

bool PrefersJapanese(const char* language, const char* lc_all, const char* lc_messages,
                     const char* lang) {
  const char* locale = NonEmpty(lc_all);
  if (locale == nullptr) locale = NonEmpty(lc_messages);
  if (locale == nullptr) locale = NonEmpty(lang);
  if (locale == nullptr || IsCLocale(locale)) return false;
  if (NonEmpty(language) != nullptr) return IsJapanese(language);
  return IsJapanese(locale);
}

std::string Usage(bool japanese, const std::string& settings_file) {
  std::string text = japanese ? kJapanese : kEnglish;
  ReplaceAll(text, "%VERSION%", XAMO_VERSION);
  ReplaceAll(text, "%MANUAL%", XAMO_MANUAL);
  ReplaceAll(text, "%SETTINGS%", settings_file);  // last: a folder's name may hold anything
  return text;
}

std::string VersionText() { return std::string("xamo ") + XAMO_VERSION + "\n"; }

int Answer(Request request) {
  std::string text;
  if (request == Request::Version) {
    text = VersionText();
  } else {
    bool japanese = PrefersJapanese(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                    std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    // Shown on the screen: the folder's name as UTF-8.
    text = Usage(japanese, settingsfolder::Get(Charset::Utf8()) + "Xamo.ini");
  }
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) != 0 || !written) {
    std::fputs("xamo: cannot write to standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace commandline
