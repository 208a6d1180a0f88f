// The function-key handlers of the catalogue and the other commands that belong to its help,
// settings, want-list, contact and report screens. The main menu and every data-entry form run
// them (the same table serves both): F1 help, Shift+F1 manual, F2 lend or return, Shift+F2 the
// loans list, F3 condition definitions, F4 configuration, F5 machine information, F6-F9 want
// list, F10 contacts, Shift+F3 the collection at a glance.
//
// Invariants: the loan, want-list and contact handlers (F2, Shift+F2, F6-F10) do nothing while
// CommandActive is set;
// the manual and configuration handlers keep CommandActive set while they run and restore the
// value they found.
#pragma once

#include <cstdint>

#include "platform/keys.h"

namespace app {

void HelpScreen();       // F1
void ShowManual();       // Shift+F1
void LendOrReturn();     // F2
void LoansList();        // Shift+F2
void ConditionScreen();  // F3
void SettingsDialog();   // F4
void MachineInfo();      // F5
void AddWant();          // F6
void EditWant();         // F7
void DeleteWant();       // F8
void PrintWants();       // F9
void Contacts();         // F10
void GlanceScreen();     // Shift+F3

// Reads FO.CFG into the settings at start.
void ReadSettings();
// The Report command of the main menu.
void BookReport();

struct HotKeyEntry {
  uint8_t scan_code;
  void (*handler)();
};
// The function keys of the main menu and of every form, with their handlers: the one table of
// them.
inline constexpr HotKeyEntry kHotKeys[] = {
    {platform::scan::kF1, HelpScreen},      {platform::scan::kShiftF1, ShowManual},
    {platform::scan::kF3, ConditionScreen}, {platform::scan::kF4, SettingsDialog},
    {platform::scan::kF5, MachineInfo},     {platform::scan::kF6, AddWant},
    {platform::scan::kF7, EditWant},        {platform::scan::kF8, DeleteWant},
    {platform::scan::kF9, PrintWants},      {platform::scan::kF10, Contacts},
    {platform::scan::kShiftF3, GlanceScreen},
    {platform::scan::kF2, LendOrReturn},    {platform::scan::kShiftF2, LoansList},
};

}  // namespace app
