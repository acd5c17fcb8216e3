// The texts of the command line: --help (its option lines made from the option table),
// --version and the usage errors. Tested by tests/app/CommandLine_test.cpp and
// tests/e2e/CommandLine_test.cpp.
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/CommandLineOptions.h"
#include "platform/Charset.h"
#include "platform/SettingsFolder.h"

// The build passes the version and the installed manual page's path (UTF-8).
#ifndef XAMO_VERSION
#define XAMO_VERSION "unknown"
#endif
#ifndef XAMO_MANUAL
// Used when the build passes no manual path.
#define XAMO_MANUAL "xamo.1"
#endif

namespace commandline {

namespace {

// %VERSION% and %SETTINGS% in this text, and %MANUAL% in the tail, are filled in by Usage.
constexpr const char* kEnglishHead =
    "xamo %VERSION% - batch find-and-replace for Japanese text in CP932 (Shift-JIS) or UTF-8\n"
    "\n"
    "Usage: xamo [SETTINGS.ini]\n"
    "       xamo OPTION... [SETTINGS.ini]\n"
    "       xamo -d DICT [OPTION...] [FILE...]\n"
    "       xamo --help | -h | --version\n"
    "\n"
    "A settings file names an input file, a dictionary of find/replace pairs and an output\n"
    "file; xamo applies the dictionary to every line of the input and writes the output\n"
    "(MODE=1 cascading, MODE=2 single pass, MODE=3 regular expressions). Its texts are\n"
    "CP932 (Shift-JIS) unless its [Format] CHARSET=UTF-8 says otherwise.\n"
    "\n"
    "Without an argument the settings file is\n"
    "  %SETTINGS%\n"
    "A folder Multi beside it switches to multi-file operation; Multi/autoexec.lst there\n"
    "runs its lists without asking. An argument must end in .ini; a relative name is\n"
    "taken from the current folder.\n"
    "\n"
    "Options come first: they count only when the first argument is one of them (or --);\n"
    "otherwise the first argument is the settings file and the others are ignored.\n";

constexpr const char* kJapaneseHead =
    "xamo %VERSION% - 日本語テキスト（CP932 (Shift-JIS) / UTF-8）の一括置換ツール\n"
    "\n"
    "使い方: xamo [設定ファイル.ini]\n"
    "        xamo オプション... [設定ファイル.ini]\n"
    "        xamo -d 辞書 [オプション...] [ファイル...]\n"
    "        xamo --help | -h | --version\n"
    "\n"
    "設定ファイルで入力ファイル、辞書ファイル（検索文字列と置換文字列の組）、出力ファイルを\n"
    "指定すると、入力の各行に辞書を適用して出力ファイルに書き出します\n"
    "（MODE=1 順次置換、MODE=2 一回走査、MODE=3 正規表現）。テキストは [Format] の\n"
    "CHARSET=UTF-8 がなければ CP932（Shift-JIS）です。\n"
    "\n"
    "引数がなければ次の設定ファイルを使います:\n"
    "  %SETTINGS%\n"
    "同じフォルダに Multi フォルダがあれば複数ファイルを処理し、Multi/autoexec.lst が\n"
    "あればそのリストを確認なしで実行します。引数の拡張子は .ini でなければなりません。\n"
    "相対パスはカレントフォルダから探します。\n"
    "\n"
    "オプションは先頭に書きます: 最初の引数がオプション（か --）のときだけオプションとして\n"
    "扱い、そうでなければ最初の引数を設定ファイルとし、残りは無視します。\n";

// A --help group heading in both languages, and an optional note printed before the group's
// options.
struct GroupText {
  Group group;
  const char* heading_en;
  const char* heading_ja;
  const char* note_en;  // printed before the group's options; may be empty
  const char* note_ja;
};

// The order of kGroups is the order of groups in --help; within a group, options follow the
// table's order.
constexpr GroupText kGroups[] = {
    {Group::kSettings, "Options over a settings file (this run only; the file is not changed):",
     "設定ファイルの値を変えるオプション（この実行だけ。ファイルは変更しません）:", "", ""},
    {Group::kFiles, "Jobs without a settings file (xamo -d DICT [OPTION...] [FILE...]):",
     "設定ファイルを使わない実行（xamo -d 辞書 [オプション...] [ファイル...]）:",
     "  FILE...                   the files to replace; none or -: standard input\n"
     "  Results go to standard output unless -i, -o or --output-dir. The options above\n"
     "  apply too. Each file keeps its own line end (its first one, LF when it has none)\n"
     "  unless --line-end; texts are UTF-8 unless -e cp932 (Shift-JIS). Xamo.ini and\n"
     "  the Multi folder are not used; the run is always in the terminal.\n",
     "  ファイル...               置換するファイル。なし、または - なら標準入力\n"
     "  -i、-o、--output-dir がなければ結果は標準出力へ。上のオプションも使えます。\n"
     "  改行コードは --line-end がなければファイルごとに最初の改行（なければ LF）、\n"
     "  文字コードは -e cp932（Shift-JIS）がなければ UTF-8 です。\n"
     "  Xamo.ini と Multi フォルダは使わず、常に端末で実行します。\n"},
    {Group::kMany, "Many files (one run; it stops at the first file that fails):",
     "複数ファイル（一回の実行。失敗したファイルで止まります）:", "", ""},
    {Group::kOther, "Other:", "その他:", "", ""},
};

constexpr const char* kEnglishTail =
    "\n"
    "Examples:\n"
    "  printf 'colour\\n' | xamo -d dict.txt          a filter, like sed in a pipe\n"
    "  xamo -d dict.txt -i -r --include '*.txt' docs  every .txt below docs, in place\n"
    "\n"
    "Environment:\n"
    "  XAMO_UI=qt       the desktop front-end (the default when DISPLAY or\n"
    "                   WAYLAND_DISPLAY is set and the display opens)\n"
    "  XAMO_UI=console  the terminal front-end: messages go to standard error as\n"
    "                   \"KIND: TEXT\" lines, questions read y or n from standard input\n"
    "\n"
    "Exit status: 0 when the whole run succeeded, 1 otherwise, 2 for a wrong command\n"
    "line. With options, a run stopped by SIGINT, SIGTERM or SIGHUP ends by that signal.\n"
    "\n"
    "Manual: man xamo (%MANUAL%)\n";

constexpr const char* kJapaneseTail =
    "\n"
    "例:\n"
    "  printf 'colour\\n' | xamo -d dict.txt          パイプのフィルタとして（sed と同様）\n"
    "  xamo -d dict.txt -i -r --include '*.txt' docs  docs 以下の .txt をすべて上書き置換\n"
    "\n"
    "環境変数:\n"
    "  XAMO_UI=qt       デスクトップ版（DISPLAY か WAYLAND_DISPLAY があり、画面が開けば既定）\n"
    "  XAMO_UI=console  端末版: メッセージは標準エラーに「KIND: TEXT」の形で出し、\n"
    "                   確認には標準入力から y か n で答えます\n"
    "\n"
    "終了コード: すべて成功すれば 0、それ以外は 1、コマンドラインの誤りは 2。\n"
    "オプション付きの実行が SIGINT、SIGTERM、SIGHUP で止まった場合はそのシグナルで終了します。\n"
    "\n"
    "マニュアル: man xamo（%MANUAL%）\n";

// The option column is this wide; a longer option puts its text on the next line.
constexpr std::size_t kOptionColumn = 28;

// Options without a letter get six spaces in place of "  -x, " so the long names line up. "  -d,
// --dict FILE" is 17 characters; 17 + 2 ≤ 28, so 11 spaces pad it to column 28. "
// --relative-to-settings" is 28 characters, so its text starts on the next line.
std::string OptionLine(const OptionRow& row, bool japanese) {
  std::string left = row.short_name != 0 ? std::string("  -") + row.short_name + ", " : "      ";
  left += std::string("--") + row.long_name;
  if (row.argument != nullptr) left += std::string(" ") + row.argument;
  left += left.size() + 2 <= kOptionColumn ? std::string(kOptionColumn - left.size(), ' ')
                                           : "\n" + std::string(kOptionColumn, ' ');
  return left + (japanese ? row.help_ja : row.help_en) + "\n";
}

// Each group prints its heading and note even when no row belongs to it.
std::string OptionGroups(bool japanese) {
  std::string text;
  for (const GroupText& group : kGroups) {
    text += "\n";
    text += japanese ? group.heading_ja : group.heading_en;
    text += "\n";
    text += japanese ? group.note_ja : group.note_en;
    for (const OptionRow& row : OptionTable()) {
      if (row.group == group.group) text += OptionLine(row, japanese);
    }
  }
  return text;
}

// at moves past the inserted value, so a placeholder inside value is left as it is.
void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
  for (std::string::size_type at = 0; (at = text.find(placeholder, at)) != std::string::npos;
       at += value.size()) {
    text.replace(at, placeholder.size(), value);
  }
}

bool WriteAll(const std::string& text, std::FILE* stream) {
  // The stream is flushed even after a short write; the result is true only when both the write
  // and the flush succeed.
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

}  // namespace

std::string Usage(bool japanese, const std::string& settings_file) {
  std::string text = japanese ? kJapaneseHead : kEnglishHead;
  text += OptionGroups(japanese);
  text += japanese ? kJapaneseTail : kEnglishTail;
  // %SETTINGS% is replaced last, so a folder name containing "%VERSION%" or "%MANUAL%" is not
  // expanded.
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
    // Shown on the screen: the folder's name as UTF-8.
    text = Usage(EnvironmentPrefersJapanese(), settingsfolder::Get(Charset::Utf8()) + "Xamo.ini");
  }
  // If the text cannot be written, one line goes to standard error and the exit code is 1.
  if (!WriteAll(text, stdout)) {
    std::fputs("xamo: cannot write to standard output\n", stderr);
    return 1;
  }
  return 0;
}

int AnswerUsageError(const std::string& error, bool japanese) {
  // Whether the error could be written is not checked; the exit code is 2 either way.
  WriteAll("xamo: " + error + "\n" +
               (japanese ? "詳しくは 'xamo --help' を見てください。\n"
                         : "Try 'xamo --help' for more information.\n"),
           stderr);
  return 2;
}

}  // namespace commandline
