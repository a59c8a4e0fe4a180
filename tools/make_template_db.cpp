// Makes the blank inspection database from the schema file:
//   make_template_db <schema.sql> <out sys.dat>
// The database is built in a temporary file beside the target and renamed over it at the end, so
// the target is never half-written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sqlite3.h>
#include <sstream>
#include <string>

namespace {

bool Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::cerr << "make_template_db: " << (message ? message : "SQL error") << "\n";
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool BuildDatabase(const std::filesystem::path& path, const std::string& schema) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::cerr << "make_template_db: cannot create " << path << ": " << sqlite3_errmsg(db) << "\n";
        sqlite3_close(db);
        return false;
    }
    // A rollback journal keeps the whole database in its one file.
    const bool ok =
        Exec(db, "PRAGMA journal_mode=DELETE") && Exec(db, "BEGIN") && Exec(db, schema) && Exec(db, "COMMIT");
    return sqlite3_close(db) == SQLITE_OK && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_template_db <schema.sql> <out sys.dat>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "make_template_db: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream schema;
    schema << in.rdbuf();

    const std::filesystem::path target = argv[2];
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (!BuildDatabase(temporary, schema.str())) {
        std::filesystem::remove(temporary, ignored);
        return 1;
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::cerr << "make_template_db: cannot write " << target << ": " << error.message() << "\n";
        std::filesystem::remove(temporary, ignored);
        return 1;
    }
    return 0;
}
