// Tested by tests/app/CommandLine_test.cpp and tests/e2e/CommandLine_test.cpp,
// tests/e2e/Options_test.cpp.
#include "app/CommandLine.h"

#include <getopt.h>

#include <cstdlib>
#include <cstring>

#include "app/CommandLineOptions.h"
#include "platform/Path.h"
#include "platform/StandardStreams.h"

namespace commandline {

namespace {

// getopt_long's value of a long option: this plus the row's index.
constexpr int kLongBase = 256;

// An unset variable and one set to an empty string both count as absent here.
const char* NonEmpty(const char* value) {
  return value != nullptr && *value != 0 ? value : nullptr;
}

// "C", "POSIX" and any "C." name such as "C.UTF-8" count as the C locale, where LANGUAGE is not
// consulted.
bool IsCLocale(const char* name) {
  return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

// "ja", "ja_JP", "ja_JP.UTF-8", "ja@..." and the like, read up to the end of the entry.
bool IsJapanese(const char* name) {
  // Only "ja" followed by the end or a separator matches. "ja:en" is true because ':' ends the
  // first LANGUAGE entry, while "jam" is false.
  return std::strncmp(name, "ja", 2) == 0 &&
         (name[2] == 0 || name[2] == '_' || name[2] == '.' || name[2] == '@' || name[2] == ':');
}

// A linear search over the whole table; a letter that no row has gives nullptr.
const OptionRow* FindShort(char c) {
  for (const OptionRow& row : OptionTable()) {
    if (row.short_name == c) return &row;
  }
  return nullptr;
}

const OptionRow* FindLong(std::string_view name) {
  for (const OptionRow& row : OptionTable()) {
    if (name == row.long_name) return &row;
  }
  return nullptr;
}

// Whether the first argument is an option of the table, so that the options apply: "--",
// a long option written out in full, or a cluster of short options that the table knows
// up to the end or up to one that takes the rest as its argument. -h is the help request's
// alone: "-help" keeps its old meaning.
bool StartsOptions(const std::string& first) {
  if (first == "--") return true;
  // The name runs up to '=' when there is one. "--dict=x" gives "dict". Without '=', find returns
  // npos, the length becomes huge, and substr takes the rest of the string.
  if (first.rfind("--", 0) == 0) return FindLong(first.substr(2, first.find('=') - 2)) != nullptr;
  if (first.size() < 2 || first[0] != '-') return false;
  for (std::size_t i = 1; i < first.size(); ++i) {
    // 'h' is treated as unknown on purpose, so a first argument such as "-help" keeps the plain
    // form.
    const OptionRow* row = first[i] == 'h' ? nullptr : FindShort(first[i]);
    if (row == nullptr) return false;
    // A letter that takes an argument consumes the rest of the word. "-dfoo" is options even
    // though 'f' and 'o' are never looked up.
    if (row->argument != nullptr) return true;
  }
  // Reached only when every letter is a known option without an argument, as in "-iq".
  return true;
}

// One text in two languages; %1 and %2 stand for the arguments.
struct Text {
  const char* en;
  const char* ja;
};

constexpr Text kUnknownOption = {"unknown option '%1'", "不明なオプション '%1'"};
constexpr Text kMissingArgument = {"option '%1' needs an argument (%2)",
                                   "オプション '%1' には引数（%2）が必要です"};
constexpr Text kNoArgument = {"option '%1' takes no argument",
                              "オプション '%1' に引数は付けられません"};
constexpr Text kBadValue = {"option '%1' does not take '%2'",
                            "オプション '%1' に '%2' は指定できません"};
constexpr Text kBadKey = {
    "--set takes SECTION.KEY=VALUE with a key of the settings file, not '%1'",
    "--set には 設定ファイルのキーを SECTION.KEY=VALUE の形で指定してください（'%1' は不可）"};
constexpr Text kConflict = {"options '%1' and '%2' cannot be used together",
                            "オプション '%1' と '%2' は同時に指定できません"};
constexpr Text kOnlyWithoutSettings = {
    "option '%1' is for jobs without a settings file (xamo -d DICT ... FILE...)",
    "オプション '%1' は設定ファイルを使わない実行（xamo -d 辞書 ... ファイル...）専用です"};
constexpr Text kOnlyWithSettings = {"option '%1' needs a settings file",
                                    "オプション '%1' には設定ファイルが必要です"};
constexpr Text kSettingsAndFiles = {
    "a settings file takes no FILE: '%1' (a file ending in .ini can be given after --)",
    "設定ファイルと一緒にファイルは指定できません: '%1'（.ini のファイルを置換するには -- の後に"
    "指定してください）"};
constexpr Text kNoDictionary = {
    "replacing '%1' needs a dictionary (-d DICT); a settings file ends in .ini and comes "
    "before --",
    "'%1' を置換するには辞書（-d 辞書）が必要です（設定ファイルは .ini で、-- "
    "より前に指定します）"};
constexpr Text kInputTwice = {"standard input (-) is given twice",
                              "標準入力（-）が二回指定されています"};
constexpr Text kStandardInput = {"option '%1' cannot work on standard input (-)",
                                 "オプション '%1' は標準入力（-）には使えません"};
constexpr Text kOneOutput = {
    "option '-o' takes one input; for several use --output-dir or -i",
    "オプション '-o' は入力が一つのときだけ使えます（複数なら --output-dir か -i）"};
constexpr Text kNoFolder = {"option '-r' needs a FOLDER",
                            "オプション '-r' にはフォルダの指定が必要です"};
constexpr Text kNeedsRecursive = {"option '%1' needs -r", "オプション '%1' には -r が必要です"};
constexpr Text kFileKeyInFileJob = {
    "--set %1 is given by the FILE operands, -d and -o in a job without a settings file",
    "設定ファイルを使わない実行では --set %1 ではなく、ファイルの指定、-d、-o を使ってください"};

// Each '%' and the character after it are replaced: "%1" becomes a and any other becomes b. Moving
// at past the inserted value keeps a '%' inside a from being expanded again.
std::string Say(const Text& text, bool japanese, const std::string& a = "",
                const std::string& b = "") {
  std::string s = japanese ? text.ja : text.en;
  for (std::string::size_type at = 0; (at = s.find('%', at)) != std::string::npos;) {
    const std::string& value = s[at + 1] == '1' ? a : b;
    s.replace(at, 2, value);
    at += value.size();
  }
  return s;
}

std::string LongName(const OptionRow& row) { return std::string("--") + row.long_name; }

// The extension is compared as an ASCII word against ".INI", so "x.ini" and "X.INI" both name a
// settings file.
bool IsSettingsName(const std::string& operand) {
  return path::IsAsciiWord(path::Extension(operand), ".INI");
}

// Read runs first and Classify only after it succeeds. Both write their results and any error into
// the Parsed that was passed in.
class Parser {
 public:
  Parser(bool japanese, Parsed* parsed) : japanese_(japanese), parsed_(*parsed) {}

  // The options and operands; false after a usage error or a request.
  bool Read(const std::vector<std::string>& args);
  // The kind of job and the checks between the options; false after a usage error.
  bool Classify();

 private:
  bool Fail(const std::string& error) {
    parsed_.outcome = Parsed::Outcome::kUsageError;
    parsed_.error = error;
    return false;
  }
  bool Fail(const Text& text, const std::string& a = "", const std::string& b = "") {
    return Fail(Say(text, japanese_, a, b));
  }
  bool ClassifySettingsJob();
  bool ClassifyFileJob();

  bool japanese_;
  Parsed& parsed_;
  std::vector<std::string> operands_;
  // The count of operands getopt returned during the scan. Those after optind, which follow "--",
  // are appended later.
  std::size_t before_dashes_ = 0;  // operands before "--"
};

bool Parser::Read(const std::vector<std::string>& args) {
  // getopt_long expects a program name in argv[0]. argv points into storage, so storage must stay
  // alive for the whole scan.
  std::vector<std::string> storage = {"xamo"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  // "-": operands come back in order (value 1), whatever POSIXLY_CORRECT says; ":": no
  // messages of getopt's own, a missing argument is ':'.
  std::string shorts = "-:";
  // Every row gets a long option whose value is kLongBase plus its index, so index 3 comes back as
  // 259 and maps straight to table[3].
  std::vector<option> longs;
  const auto table = OptionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const OptionRow& row = table[i];
    if (row.short_name != 0) {
      shorts += row.short_name;
      if (row.argument != nullptr) shorts += ':';
    }
    longs.push_back({row.long_name, row.argument != nullptr ? required_argument : no_argument,
                     nullptr, kLongBase + static_cast<int>(i)});
  }
  // The all-zero entry ends getopt_long's array.
  longs.push_back({nullptr, 0, nullptr, 0});

  // Setting optind to 0 makes glibc reinitialise, so a second parse in the same process starts
  // from scratch.
  optind = 0;  // a fresh scan (glibc)
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
    if (c == -1) break;
    // Value 1 is an operand, returned in its place because shorts starts with "-".
    if (c == 1) {
      operands_.push_back(optarg);
      continue;
    }
    if (c == '?') {
      // In the '?' cases, an optopt at or above kLongBase is a long option given "=value" it does
      // not take. A nonzero optopt below that is an unknown letter. Zero is an unknown long
      // option, named from argv[optind-1] up to '='.
      if (optopt >= kLongBase) return Fail(kNoArgument, LongName(table[optopt - kLongBase]));
      if (optopt != 0) return Fail(kUnknownOption, std::string("-") + static_cast<char>(optopt));
      const std::string element = argv[optind - 1];
      return Fail(kUnknownOption, element.substr(0, element.find('=')));
    }
    if (c == ':') {
      // ':' means the argument is missing. The row is found by index for a long option and by
      // letter for a short one.
      const OptionRow* row =
          optopt >= kLongBase ? &table[optopt - kLongBase] : FindShort(static_cast<char>(optopt));
      const std::string name =
          optopt >= kLongBase ? LongName(*row) : std::string("-") + static_cast<char>(optopt);
      return Fail(kMissingArgument, name, row->argument);
    }
    // FindShort cannot return null here, because getopt only returns letters that are in shorts,
    // and shorts is built from the table.
    const OptionRow& row = c >= kLongBase ? table[c - kLongBase] : *FindShort(static_cast<char>(c));
    if (c >= kLongBase) {
      // getopt_long takes an abbreviation for the whole name; this command line does not.
      const bool separate = row.argument != nullptr && optarg == argv[optind - 1];
      const std::string element = argv[optind - (separate ? 2 : 1)];
      const std::string written = element.substr(0, element.find('='));
      if (written != LongName(row)) return Fail(kUnknownOption, written);
    }
    // --help or --version among the options sets the outcome and returns false without an error,
    // so Classify never runs.
    if (row.request != Request::Run) {
      parsed_.outcome =
          row.request == Request::Help ? Parsed::Outcome::kHelp : Parsed::Outcome::kVersion;
      return false;
    }
    const std::string value = row.argument != nullptr ? optarg : "";
    // apply may already have changed the options before it returns false; the whole parse is a
    // usage error then anyway.
    if (!row.apply(parsed_.options, value)) {
      if (std::strcmp(row.long_name, "set") == 0) return Fail(kBadKey, value);
      return Fail(kBadValue, LongName(row), value);
    }
  }
  // With "-" in shorts, the scan stops only at "--" or at the end, so the words from optind on are
  // the operands after "--".
  before_dashes_ = operands_.size();
  for (int i = optind; i < argc; ++i) operands_.push_back(argv[i]);
  return true;
}

bool Parser::Classify() {
  Options& o = parsed_.options;
  // Only the first operand is tested. If it came before "--" and ends in .ini, it is the settings
  // file, and any further operand is an error.
  if (before_dashes_ > 0 && IsSettingsName(operands_[0])) {
    o.kind = JobKind::kSettings;
    o.settings = operands_[0];
    if (operands_.size() > 1) return Fail(kSettingsAndFiles, operands_[1]);
    return ClassifySettingsJob();
  }
  // Otherwise -d makes a file job, and every operand, before or after "--", is a FILE.
  if (!o.dictionaries.empty()) {
    o.kind = JobKind::kFiles;
    o.files = operands_;
    return ClassifyFileJob();
  }
  if (!operands_.empty()) return Fail(kNoDictionary, operands_[0]);
  // No operand and no -d: a settings job on the default Xamo.ini.
  o.kind = JobKind::kSettings;  // Xamo.ini of the settings folder
  return ClassifySettingsJob();
}

bool Parser::ClassifySettingsJob() {
  Options& o = parsed_.options;
  if (o.recursive) return Fail(kOnlyWithoutSettings, "-r");
  if (!o.output_dir.empty()) return Fail(kOnlyWithoutSettings, "--output-dir");
  if (!o.include.empty()) return Fail(kOnlyWithoutSettings, "--include");
  if (!o.exclude.empty()) return Fail(kOnlyWithoutSettings, "--exclude");
  if (o.in_place && !o.output.empty()) return Fail(kConflict, "-i", "-o");
  // The message names -i when both -i and -o are given.
  if (o.Sets("File", "OUT") && (o.in_place || !o.output.empty())) {
    return Fail(kConflict, "--set File.OUT", o.in_place ? "-i" : "-o");
  }
  if (o.Sets("File", "DICT") && !o.dictionaries.empty()) {
    return Fail(kConflict, "--set File.DICT", "-d");
  }
  // -o and -d are keys over a settings file like the others.
  if (!o.output.empty()) {
    // -o "-" is stored as stdstreams::kOutputName, not as "-".
    o.overrides.push_back({"File", "OUT", o.output == "-" ? stdstreams::kOutputName : o.output});
  }
  // Only the first -d becomes DICT; any further -d is not used in a settings job.
  if (!o.dictionaries.empty()) o.overrides.push_back({"File", "DICT", o.dictionaries[0]});
  return true;
}

bool Parser::ClassifyFileJob() {
  Options& o = parsed_.options;
  if (o.relative_to_settings) return Fail(kOnlyWithSettings, "--relative-to-settings");
  // In a file job, the operands, -d and -o give these three keys, so --set of them is refused.
  for (const char* key : {"IN", "DICT", "OUT"}) {
    if (o.Sets("File", key)) return Fail(kFileKeyInFileJob, std::string("File.") + key);
  }
  // With no FILE, the job reads standard input, and the checks below count it.
  if (o.files.empty()) o.files.push_back("-");
  std::size_t standard_input = 0;
  for (const std::string& file : o.files) standard_input += file == "-" ? 1 : 0;
  if (standard_input > 1) return Fail(kInputTwice);
  if (o.in_place && !o.output.empty()) return Fail(kConflict, "-i", "-o");
  if (o.in_place && !o.output_dir.empty()) return Fail(kConflict, "-i", "--output-dir");
  if (!o.output.empty() && !o.output_dir.empty()) return Fail(kConflict, "-o", "--output-dir");
  if (standard_input > 0 && o.in_place) return Fail(kStandardInput, "-i");
  if (standard_input > 0 && !o.output_dir.empty()) return Fail(kStandardInput, "--output-dir");
  if (!o.output.empty() && (o.files.size() > 1 || o.recursive)) return Fail(kOneOutput);
  // files is never empty here, so equality means the only file is "-". "xamo -d d -r" gives {"-"}
  // and fails here.
  if (o.recursive && o.files.size() == standard_input) return Fail(kNoFolder);
  if (!o.recursive && !o.include.empty()) return Fail(kNeedsRecursive, "--include");
  if (!o.recursive && !o.exclude.empty()) return Fail(kNeedsRecursive, "--exclude");
  return true;
}

}  // namespace

Options Options::Plain(std::vector<std::string> args) {
  Options options(JobKind::kPlain);
  options.args = std::move(args);
  return options;
}

bool Options::Sets(const char* section, const char* key) const {
  for (const ProfileFile::Override& o : overrides) {
    if (o.section == section && o.key == key) return true;
  }
  return false;
}

// Looks only at the first argument, and only for exact matches.
Request Parse(const std::vector<std::string>& args) {
  if (args.empty()) return Request::Run;
  if (args[0] == "--help" || args[0] == "-h") return Request::Help;
  if (args[0] == "--version") return Request::Version;
  return Request::Run;
}

Parsed ParseOptions(const std::vector<std::string>& args, bool japanese) {
  Parsed parsed;
  // Without an option as the first argument the plain form is returned, and it can give no usage
  // error.
  if (args.empty() || !StartsOptions(args[0])) {
    parsed.options = Options::Plain(args);
    return parsed;
  }
  Parser parser(japanese, &parsed);
  // After a help or version request, outcome is kHelp or kVersion and options hold only what was
  // applied before it.
  if (parser.Read(args)) parser.Classify();
  return parsed;
}

bool PrefersJapanese(const char* language, const char* lc_all, const char* lc_messages,
                     const char* lang) {
  const char* locale = NonEmpty(lc_all);
  if (locale == nullptr) locale = NonEmpty(lc_messages);
  if (locale == nullptr) locale = NonEmpty(lang);
  // With no locale name at all, or a C locale, the usage is English and LANGUAGE is ignored.
  if (locale == nullptr || IsCLocale(locale)) return false;
  // A non-empty LANGUAGE decides by its first entry, since IsJapanese stops at ':'.
  if (NonEmpty(language) != nullptr) return IsJapanese(language);
  return IsJapanese(locale);
}

bool EnvironmentPrefersJapanese() {
  return PrefersJapanese(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                         std::getenv("LANG"));
}

}  // namespace commandline
