/*
 * Holds the single instance of each procedure table and hands out references to them.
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

}  // namespace table
