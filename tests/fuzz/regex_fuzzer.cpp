// The regular-expression translator and the regular-expression object of mode 3. The first
// byte holds the switches (bit 0 IgnoreCase, bit 1 Multiline, bit 2 Global); the rest is the
// pattern, the subject (its first 64 code units) and the replacement (FuzzCheck.h's parts),
// CP932 read as mode 3 reads dictionaries and lines.
//
// Checks: a pattern the translator refuses fails in the object as a bad pattern; Test and
// Replace agree on whether there is a match; replacing every match by itself ("$&") gives the
// subject back; a cached pattern, looked up again or set through its id, answers as the
// first time did.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/Cp932.h"
#include "regex/JScriptPattern.h"
#include "regex/TRegExp.h"

namespace {

constexpr std::size_t kMaxSubject = 64;

// A replacement that no subject holds: the private-use code point the check adds.
constexpr char16_t kMarker = u'\uE0FF';

void CheckObject(const std::u16string& pattern, const std::u16string& subject,
                 const std::u16string& replacement, bool ignore_case, bool multiline, bool global) {
  std::u16string translated;
  std::string error;
  const bool valid =
      regex::TranslateJScriptPattern(pattern, ignore_case, multiline, &translated, &error);

  TRegExp re;
  re.SetIgnoreCase(ignore_case);
  re.SetMultiline(multiline);
  re.SetGlobal(global);
  re.SetPattern(pattern);
  const TRegExp::Result found = re.Test(subject);
  const std::string what = cp932::FromUtf16(pattern);
  if (!valid) {
    // A pattern the translator refuses always fails, and always as a bad pattern.
    FUZZ_CHECK(found == TRegExp::Result::kFailed, what);
    FUZZ_CHECK(re.LastFailure() == TRegExp::Failure::kBadPattern, what);
    return;
  }
  if (found == TRegExp::Result::kFailed) {
    FUZZ_CHECK(!re.ErrorText().empty(), what);
    return;
  }
  FUZZ_CHECK(re.LastFailure() == TRegExp::Failure::kNone, what);

  // The same question asked again, through the cache and through an interned id.
  FUZZ_CHECK(re.Test(subject) == found, what);
  const TRegExp::PatternId id = re.Intern(pattern);
  FUZZ_CHECK(id != nullptr, what);
  re.SetPattern(u"(?:x)");
  re.SetPattern(id);
  FUZZ_CHECK(re.Test(subject) == found, what);

  std::u16string result;
  if (re.Replace(subject, u"$&", &result)) {
    FUZZ_CHECK(result == subject, what + " on " + cp932::FromUtf16(subject));
  }
  if (subject.find(kMarker) == std::u16string::npos &&
      re.Replace(subject, std::u16string(1, kMarker), &result)) {
    const bool replaced = result.find(kMarker) != std::u16string::npos;
    FUZZ_CHECK(replaced == (found == TRegExp::Result::kMatch),
               what + " on " + cp932::FromUtf16(subject));
  }
  // Any replacement text expands without failing where the search did not fail.
  if (re.Replace(subject, replacement, &result)) {
    FUZZ_CHECK(re.LastFailure() == TRegExp::Failure::kNone, what);
  } else {
    FUZZ_CHECK(re.LastFailure() != TRegExp::Failure::kNone, what);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned switches = data[0];
  const std::vector<std::string> parts =
      fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 3);
  // A search may try the match limit's number of steps at each position of the subject (by
  // design: a pattern that is slow everywhere is slow on a long line); a short subject keeps
  // every input well under the fuzzer's time limit.
  std::u16string subject = cp932::ToUtf16(parts[1]);
  if (subject.size() > kMaxSubject) subject.resize(kMaxSubject);
  CheckObject(cp932::ToUtf16(parts[0]), subject, cp932::ToUtf16(parts[2]), (switches & 1) != 0,
              (switches & 2) != 0, (switches & 4) != 0);
  return 0;
}
