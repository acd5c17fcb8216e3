// The database is compiled from every expression at once (HS_FLAG_PREFILTER: a pattern the
// scanner cannot run exactly is approximated by a looser one; HS_FLAG_SINGLEMATCH: each one
// reported once per line). When the scanner refuses an expression, that pattern is set to
// be always tried and the rest are compiled again; after kMaxRefused refusals the build
// gives up, since each costs a whole compilation.
//
// The build takes Hyperscan's declarations from its headers, but the program loads the
// library itself only when a prefilter is first asked for (platform/SystemLibrary.h): it is
// large, and a run that does not use it (most runs) would pay for loading it at every start.
#include "regex/PatternPrefilter.h"

#include <limits>
#include <new>
#include <string>
#include <type_traits>

#include "regex/PrefilterExpression.h"

#if XAMO_HAVE_HYPERSCAN
#include <hs.h>

#include "platform/SystemLibrary.h"

namespace {

constexpr int kMaxRefused = 16;

// Hyperscan's functions, from the library loaded at the first need.
struct Hyperscan {
  decltype(&hs_valid_platform) valid_platform = nullptr;
  decltype(&hs_compile_multi) compile_multi = nullptr;
  decltype(&hs_free_compile_error) free_compile_error = nullptr;
  decltype(&hs_alloc_scratch) alloc_scratch = nullptr;
  decltype(&hs_free_scratch) free_scratch = nullptr;
  decltype(&hs_free_database) free_database = nullptr;
  decltype(&hs_scan) scan = nullptr;
  bool usable = false;  // every function found, and this processor runs them
};

const Hyperscan& Api() {
  static const Hyperscan api = [] {
    Hyperscan h;
    const systemlibrary::Library* library = systemlibrary::Load(XAMO_HYPERSCAN_LIBRARY);
    auto get = [library](auto* function, const char* name) {
      *function = reinterpret_cast<std::remove_pointer_t<decltype(function)>>(
          systemlibrary::Symbol(library, name));
      return *function != nullptr;
    };
    h.usable =
        get(&h.valid_platform, "hs_valid_platform") && get(&h.compile_multi, "hs_compile_multi") &&
        get(&h.free_compile_error, "hs_free_compile_error") &&
        get(&h.alloc_scratch, "hs_alloc_scratch") && get(&h.free_scratch, "hs_free_scratch") &&
        get(&h.free_database, "hs_free_database") && get(&h.scan, "hs_scan") &&
        h.valid_platform() == HS_SUCCESS;
    return h;
  }();
  return api;
}

}  // namespace

struct PatternPrefilter::Database {
  hs_database_t* database = nullptr;
  hs_scratch_t* scratch = nullptr;
  ~Database() {
    if (scratch != nullptr) Api().free_scratch(scratch);
    if (database != nullptr) Api().free_database(database);
  }
};

bool PatternPrefilter::Available() { return Api().usable; }

bool PatternPrefilter::Build(const std::vector<std::u16string_view>& patterns, bool ignore_case,
                             bool multiline) {
  database_.reset();
  state_.clear();
  always_list_.clear();
  found_list_.clear();
  try {
    if (!Available()) return false;
    const auto n = static_cast<std::uint32_t>(patterns.size());
    std::vector<State> state(n, kAlways);
    std::vector<std::string> texts;
    std::vector<unsigned> ids;
    for (std::uint32_t i = 0; i < n; ++i) {
      regex::PrefilterExpression e =
          regex::MakePrefilterExpression(patterns[i], ignore_case, multiline);
      if (e.kind == regex::PrefilterExpression::Kind::kNoLine) state[i] = kNever;
      if (e.kind != regex::PrefilterExpression::Kind::kExpression) continue;
      texts.push_back(std::move(e.text));
      ids.push_back(i);
    }
    auto database = std::make_unique<Database>();
    for (int refusals = 0; !texts.empty(); ++refusals) {
      std::vector<const char*> expressions;
      for (const std::string& text : texts) expressions.push_back(text.c_str());
      const std::vector<unsigned> flags(texts.size(), HS_FLAG_PREFILTER | HS_FLAG_SINGLEMATCH);
      hs_compile_error_t* error = nullptr;
      if (Api().compile_multi(expressions.data(), flags.data(), ids.data(),
                              static_cast<unsigned>(texts.size()), HS_MODE_BLOCK, nullptr,
                              &database->database, &error) == HS_SUCCESS) {
        break;
      }
      const int refused = error != nullptr ? error->expression : -1;
      Api().free_compile_error(error);
      if (refused < 0 || static_cast<std::size_t>(refused) >= texts.size() ||
          refusals == kMaxRefused) {
        return false;
      }
      texts.erase(texts.begin() + refused);  // that pattern stays kAlways
      ids.erase(ids.begin() + refused);
    }
    if (database->database != nullptr) {
      if (Api().alloc_scratch(database->database, &database->scratch) != HS_SUCCESS) return false;
      for (const unsigned id : ids) state[id] = kScanned;
    }
    always_list_.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
      if (state[i] == kAlways) always_list_.push_back(i);
    }
    found_.assign((std::size_t{n} + 63) / 64, 0);
    found_list_.clear();
    found_list_.reserve(n);  // the scan's callback may not allocate
    state_ = std::move(state);
    database_ = std::move(database);
    return true;
  } catch (const std::bad_alloc&) {
    database_.reset();
    state_.clear();
    return false;
  }
}

void PatternPrefilter::Scan(std::u16string_view line) {
  if (!database_) return;
  for (const std::uint32_t i : found_list_) found_[i >> 6] = 0;
  found_list_.clear();
  if (database_->database == nullptr) return;  // nothing to scan for
  const std::size_t bytes = line.size() * sizeof(char16_t);
  auto on_match = [](unsigned id, unsigned long long, unsigned long long, unsigned,
                     void* context) -> int {
    auto* self = static_cast<PatternPrefilter*>(context);
    std::uint64_t& word = self->found_[id >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (id & 63);
    if ((word & bit) == 0) {
      word |= bit;
      self->found_list_.push_back(id);  // within the room Build made
    }
    return 0;
  };
  if (bytes > std::numeric_limits<unsigned>::max() ||
      Api().scan(database_->database, reinterpret_cast<const char*>(line.data()),
                 static_cast<unsigned>(bytes), 0, database_->scratch, on_match,
                 this) != HS_SUCCESS) {
    // Not scanned: every pattern may match.
    for (std::uint32_t i = 0; i < state_.size(); ++i) {
      if (state_[i] == kScanned && ((found_[i >> 6] >> (i & 63)) & 1) == 0) {
        found_[i >> 6] |= std::uint64_t{1} << (i & 63);
        found_list_.push_back(i);
      }
    }
  }
}

#else  // without Hyperscan: every pattern is always tried

struct PatternPrefilter::Database {};

bool PatternPrefilter::Available() { return false; }

bool PatternPrefilter::Build(const std::vector<std::u16string_view>&, bool, bool) { return false; }

void PatternPrefilter::Scan(std::u16string_view) {}

#endif

PatternPrefilter::PatternPrefilter() = default;
PatternPrefilter::~PatternPrefilter() = default;
PatternPrefilter::PatternPrefilter(PatternPrefilter&&) noexcept = default;
PatternPrefilter& PatternPrefilter::operator=(PatternPrefilter&&) noexcept = default;
