// Tested through the mode 1 engine (CMem_test.cpp, against a plain implementation of the
// algorithm kept in the tests) and the end-to-end suites.
#include "engines/Mode1Lines.h"

#include "engines/CharacterTable.h"
#include "engines/CharacterWalk.h"
#include "engines/Mode1Cascade.h"
#include "platform/Charset.h"

namespace {

template <class Traits>
class Mode1LinesOf final : public Mode1Lines {
 public:
  explicit Mode1LinesOf(const Mode1Stores& stores)
      : s_(stores), walk_(s_, table_), cascade_(s_, table_) {}

  bool Replace(std::string_view line, bool counter, LineSink& out,
               std::string_view* result) override {
    if (built_for_ != s_.index.RecordCount) Build();
    // The cascade hands back a line with bytes of no character (in them characters can
    // straddle the edges of a replacement).
    bool walk = !cascade_ready_;
    if (!walk) {
      const auto outcome = cascade_.Run(line, counter, out, result);
      if (outcome == Mode1Cascade<Traits>::Outcome::kStopped) return false;
      walk = outcome == Mode1Cascade<Traits>::Outcome::kNotWhole;
    }
    if (walk) {
      CWork& work = s_.work;
      work.Assign(line.data(), line.size());  // cannot fail: the line is below BlockSize
      if (!walk_.Walk(counter, out)) return false;
      *result = std::string_view(work.Block, work.Used);
    }
    return true;
  }

 private:
  // What the two ways build from the entries, made again when entries were added.
  void Build() {
    built_for_ = s_.index.RecordCount;
    table_.Build(s_.index.Entries(), built_for_, s_.finds.TextAt(0));
    walk_.Build();
    cascade_ready_ = cascade_.Build(walk_.AnyReplacementJoins());
  }

  Mode1Stores s_;
  CharacterTable<Traits> table_;
  CharacterWalk<Traits> walk_;
  Mode1Cascade<Traits> cascade_;
  std::uint32_t built_for_ = 0xFFFFFFFFu;  // the entries the tables were built for
  bool cascade_ready_ = false;
};

}  // namespace

std::unique_ptr<Mode1Lines> MakeMode1Lines(const Charset& charset, const Mode1Stores& stores) {
  return charset.Visit([&](auto traits) -> std::unique_ptr<Mode1Lines> {
    return std::make_unique<Mode1LinesOf<decltype(traits)>>(stores);
  });
}
