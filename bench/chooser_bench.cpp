// Record chooser figures on a contact table of 100,000 contacts (CONTACT.DBF with its index, in
// FOLIANTA_BENCH_DIR or a fresh temporary directory), on the headless screen, each run from the
// first contact as the catalogue calls it:
//   ChooserOpen    the list drawn, then Esc
//   ChooserEnd     End (the last page), then Esc
//   ChooserSearch  "s", "MITH" and Enter in the search box (the page from SMITH on), then Esc
// The chooser reads only the rows it shows, so each stays far below what a user notices.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/contacts.h"
#include "app/state.h"
#include "catalogue_gen.h"
#include "dialogs/chooser.h"
#include "errors/errors.h"
#include "forms/forms.h"
#include "index/index.h"
#include "platform/headless.h"
#include "platform/terminal.h"
#include "schema/buffers.h"
#include "schema/keys.h"
#include "schema/tables.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

constexpr int kContacts = 100000;

using bench::At;

const char* const kLast[] = {"Smith",   "Jones",  "Taylor",   "Brown",  "Williams", "Wilson",
                             "Johnson", "Davies", "Robinson", "Wright", "Thompson", "Evans",
                             "Walker",  "White",  "Roberts",  "Green",  "Hall",     "Wood",
                             "Jackson", "Clarke", "Smythe",   "Baker",  "Harris",   "Martin"};
const char* const kFirst[] = {"John",  "Mary",   "Anne",  "Peter", "Ruth",  "Paul",
                              "Clara", "Thomas", "Agnes", "Hugh",  "Edith", "Simon"};
const char* const kCompany[] = {
    "", "", "Folio Books", "The Old Bindery", "Marginalia Ltd", "Vellum & Quire"};

// CONTACT.DBF with its index, made once; the catalogue's record buffer and key maker.
void MakeContacts() {
  static bool made = [] {
    errors::SetReportAtOnce(false);
    table::Start();
    indexes::Start();
    std::vector<table::FieldEntry> fields = schema::CatalogueFields("CONTACT.DBF");
    table::CreateDbf(At("CONTACT.DBF"), fields);
    table::USE(At("CONTACT.DBF"), schema::Records().contact);
    schema::ContactRecord& c = schema::Records().contact;
    bench::Random r{20240601};
    for (int i = 0; i < kContacts; ++i) {
      table::ClearRecord();
      std::string last = r.Pick(kLast);
      if (r.Below(4) == 0) last.append("-").append(std::to_string(i));
      c.last.assign(last);
      c.first.assign(r.Pick(kFirst));
      c.company.assign(r.Pick(kCompany));
      table::Append();
    }
    indexes::Index_On(schema::ContactKey, At("CONTACT.IND"));
    indexes::SET_INDEX_TO(schema::ContactKey, At("CONTACT.IND"), 1);
    platform::OpenTerminal(platform::Backend::kHeadless);
    screen::Start();
    forms::Start();
    return errors::ErrorCode() == 0;
  }();
  if (!made) std::abort();
}

void Choose(benchmark::State& state, const std::string& keys) {
  MakeContacts();
  for (auto _ : state) {
    platform::headless::FeedKeys(keys);
    table::GoTop();
    benchmark::DoNotOptimize(dialogs::ChooseRecord(
        10, 6, 70, 19, "<Enter> to Select, <Esc> to Add or Quit", app::ContactLine));
  }
  if (errors::ErrorCode() != 0) state.SkipWithError(errors::ErrorMessage().c_str());
}

void BM_ChooserOpen(benchmark::State& state) {
  Choose(state, "\x1b");
}
BENCHMARK(BM_ChooserOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_ChooserEnd(benchmark::State& state) {
  Choose(state, std::string("\0\x4f", 2) + "\x1b");
}
BENCHMARK(BM_ChooserEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_ChooserSearch(benchmark::State& state) {
  Choose(state, "sMITH\r\x1b");
}
BENCHMARK(BM_ChooserSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
