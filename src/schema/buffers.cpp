// The one instance of the tables' record buffers.
#include "schema/buffers.h"

namespace schema {

TableRecords& Records() {
  static TableRecords records;
  return records;
}

}  // namespace schema
