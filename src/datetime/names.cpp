/*
 * Holds the day and month names as fixed-width slots in one text per language and picks a table by
 * country format code. A name is found by multiplying its zero-based index by the slot width, so
 * one missing blank would shift each name after it. The compile-time check below the tables
 * catches a wrong total length.
 */
#include "datetime/names.h"

namespace datetime::internal {
namespace {

constexpr NameTable kEnglish{
    "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ", 9,
    "January  February March    April    May      June     July     August   SeptemberOctober  "
    "November December ",
    9};
constexpr NameTable kItalian{
    "Domenica Lunedi   Martedi  MercolediGiovedi  Venerdi  Sabato   ", 9,
    "Gennaio  Febbraio Marzo    Aprile   Maggio   Giugno   Luglio   Agosto   SettembreOttobre  "
    "Novembre Dicembre ",
    9};
// Day slots are 8 wide here; "Dimanche" fills its slot and so runs straight into "Lundi".
constexpr NameTable kFrench{
    "DimancheLundi   Mardi   MercrediJeudi   VendrediSamedi  ", 8,
    "Janvier  Fevrier  Mars     Avril    Mai      Juin     Juillet  Aout     SeptembreOctobre  "
    "Novembre Decembre ",
    9};
// "M\x84rz": the a-umlaut is code page 437 character 132.
constexpr NameTable kGerman{
    "Sonntag   Montag    Dienstag  Mittwoch  DonnerstagFreitag   Samstag   ", 10,
    "Januar   Februar  M\x84rz     April    Mai      Juni     Juli     August   SeptemberOktober  "
    "November Dezember ",
    9};
constexpr NameTable kSpanish{
    "Domingo  Lunes    Martes   MiercolesJueves   Viernes  Sabado   ", 9,
    "Enero     Febrero   Marzo     Abril     Mayo      Junio     Julio     Agosto    Septiembre"
    "Octubre   Noviembre Diciembre ",
    10};

constexpr bool Whole(const NameTable& t) {
  // Compares totals only: two errors that cancel out, or names in the wrong order, still pass.
  return t.days.size() == 7 * t.day_width && t.months.size() == 12 * t.month_width;
}
static_assert(Whole(kEnglish) && Whole(kItalian) && Whole(kFrench) && Whole(kGerman) &&
              Whole(kSpanish));

}  // namespace

// The reference points to a constant with static lifetime, so callers may keep it.
const NameTable& NamesFor(uint8_t country_format) {
  switch (country_format) {
    case 3:
      return kItalian;
    case 4:
      return kFrench;
    case 5:
      return kGerman;
    case 6:
      return kSpanish;
    default:
      return kEnglish;
  }
}

}  // namespace datetime::internal
