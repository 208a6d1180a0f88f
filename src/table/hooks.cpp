/*
 * Holds the one instance of each procedure table and returns it by reference, so that an engine
 * fills it in place.
 */
#include "table/hooks.h"

namespace table {

namespace {

IndexHookTable g_index_hooks;
TableServiceTable g_table_services;

}  // namespace

IndexHookTable& IndexHooks() {
  return g_index_hooks;
}

TableServiceTable& TableServices() {
  return g_table_services;
}

void ClearHookTables() {
  g_index_hooks = IndexHookTable();
  g_table_services = TableServiceTable();
}

}  // namespace table
