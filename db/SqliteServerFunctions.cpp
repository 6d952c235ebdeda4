// Placeholder until the server functions land.
#include "SqliteServer.h"

#include <sqlite3.h>

namespace fin081::db::sqlite {

namespace {
void logon(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_null(ctx);
}
} // namespace

void registerServerFunctions(sqlite3* handle) {
    sqlite3_create_function_v2(handle, "KALDO.LOGON", 2, SQLITE_UTF8, nullptr, &logon, nullptr, nullptr,
                               nullptr);
}

} // namespace fin081::db::sqlite
