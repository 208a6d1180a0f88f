// The View command: the books as a read-only table in the browse window.
#include "app/catalogue.h"
#include "browse/browse.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "table/table.h"

namespace app {

void ViewBooks() {
  if (table::RecCount() == 0) return DatabaseIsEmpty();
  screen::PushWindow(1, 1, 80, 25);
  screen::PushColors();
  if (screen::IsColorDisplay()) screen::SetColors(0, 7, 7, 0);
  table::GoTop();
  browse::BROWSE("PLAIN");
  screen::PopColors();
  screen::PopWindow();
}

}  // namespace app
