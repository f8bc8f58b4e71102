/*
 * Keeps experiment parameters and experiment assignments by topic in two SQLite tables, with
 * values, topic ids and case ids enciphered. Initialize has to run first: it derives the key,
 * opens the file and writes the defaults. ProcessServerConfig then puts the server's values beside
 * those defaults, and reads prefer them. While no database is open, reads answer none or empty and
 * writes do nothing. A stored text that cannot be deciphered, or a database error that is not
 * transient, makes the read methods drop both tables and fill them again from the defaults held in
 * memory.
 */
#include "VizaZizizu/VizaZizizu.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <filesystem>

#include "Engine/App/Application.h"
#include "Engine/Core/Base64.h"
#include "Engine/Core/JsonInput.h"
#include "Engine/Net/WebRequest.h"
#include "Engine/Prefs/SqliteFileAside.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "VizaZizizu/VizaZizizuEncryption.h"

ENGINE_REGISTER_COMPONENT(DadodeZOZ::VizaZizizu::VizaZizizu, Engine::Behaviour);

namespace DadodeZOZ::VizaZizizu {
namespace {

using Engine::Console;

// The SQL texts below spell the table names out, so a rename has to change them as well.
constexpr const char* ParamTable = "dm_param_table";
constexpr const char* ExperimentTable = "dm_experiment_table";

// One row for each parameter of a topic. The default and the server's value have separate columns,
// so storing one never loses the other. The upserts name the primary key in ON CONFLICT, and
// SQLite refuses that clause when no such key or unique index exists.
constexpr const char* CreateParamTable =
    "CREATE TABLE IF NOT EXISTS dm_param_table (topic_name TEXT NOT NULL, param_name TEXT NOT NULL, "
    "param_type INTEGER NOT NULL DEFAULT 0, default_value TEXT, new_value TEXT, "
    "PRIMARY KEY (topic_name, param_name))";
// One row per topic. The times are plain integers, and an exposure_time_ms of NULL means that no
// exposure is recorded.
constexpr const char* CreateExperimentTable =
    "CREATE TABLE IF NOT EXISTS dm_experiment_table (topic_name TEXT NOT NULL PRIMARY KEY, topic_id TEXT, "
    "case_id TEXT, enter_time_ms INTEGER NOT NULL DEFAULT 0, exposure_time_ms INTEGER)";

Engine::Handle<VizaZizizu> g_instance;

// Binds a text that may be none (NULL).
void BindText(SQLite::Statement& statement, int index, const std::optional<std::string>& text) {
    if (text) {
        statement.bind(index, *text);
    } else {
        // Binds NULL. This must not be skipped in a statement that is used again: reset keeps the
        // earlier bindings, so the previous row's text would be written a second time.
        statement.bind(index);
    }
}

void BindOptional(SQLite::Statement& statement, int index, const std::optional<std::int64_t>& value) {
    if (value) {
        statement.bind(index, *value);
    } else {
        statement.bind(index);
    }
}

std::optional<std::string> TextColumn(const SQLite::Statement& statement, int index) {
    const SQLite::Column column = statement.getColumn(index);
    // NULL and empty text stay distinct here, because the fallback from new_value to default_value
    // depends on NULL alone.
    if (column.isNull()) return std::nullopt;
    return column.getString();
}

// The compact JSON text of a parameter's value; none when absent.
std::optional<std::string> ValueText(const DMParams& params, const std::string& name) {
    if (!params.values) return std::nullopt;
    const auto value = params.values->find(name);
    if (value == params.values->end()) return std::nullopt;
    // A string blue comes out with its quotes, as "blue". A JSON null comes out as the text null,
    // which counts as a value: stored in new_value, it hides the default.
    return value->second.dump();
}

// Failures that say nothing about the stored contents: another connection
// holds the file, the disk or the memory failed.
bool IsTransient(const std::exception& error) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    // An error from elsewhere than SQLite counts as lasting, and so leads to a reset.
    if (!sqlite) return false;
    // The codes listed here leave the tables alone. Any other code, such as SQLITE_CORRUPT, lets
    // the caller rebuild them.
    switch (sqlite->getErrorCode()) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
        case SQLITE_PERM:
        case SQLITE_PROTOCOL: return true;
        default: return false;
    }
}

// Opens (creating it when missing) the database at `path`; SQLITE_NOTADB or
// SQLITE_CORRUPT when its bytes are no readable database.
std::unique_ptr<SQLite::Database> OpenReadable(const std::filesystem::path& path) {
    auto db = std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // SQLite does not read the file when it opens it, so bad bytes would otherwise show only at
    // some later statement, outside the recovery in OpenDatabase.
    Engine::SqliteFileAside::CheckReadable(*db);
    return db;
}

}  // namespace

VizaZizizu::~VizaZizizu() { CloseDatabase(); }

// Takes a store already present in the scene before it creates one, and keeps the handle for later
// calls. A created store lives on an object that survives scene changes. It is not initialized
// here: until Initialize runs it has no database, and its reads answer none.
VizaZizizu& VizaZizizu::Instance() {
    if (!g_instance) g_instance = Engine::FindObjectOfType<VizaZizizu>();
    if (!g_instance) {
        Engine::Handle<Engine::GameObject> holder = Engine::GameObject::Create(ObjectName);
        Engine::DontDestroyOnLoad(holder);
        g_instance = holder->AddComponent<VizaZizizu>();
    }
    return *g_instance;
}

// The order of the steps matters. The key and the defaults must be in place before
// RebuildDataTable, which enciphers the defaults with that key, and the database must be open
// before it too. A database that fails to open does not stop the method: the flag is still set,
// and the store then runs without stored values.
void VizaZizizu::Initialize(std::string appId, std::optional<DMGetParamsResponse> defaultConfig, std::string aesKey) {
    _appId = std::move(appId);
    _aesKey = std::move(aesKey);
    // Derived from the member, since the parameter has just been moved from.
    _key = Save::KeyFromSecret(_aesKey);
    _defaultConfig = defaultConfig ? std::move(*defaultConfig) : DMGetParamsResponse{};
    OpenDatabase();
    LoadDmSeq();
    RebuildDataTable();
    _initialized = true;
}

// ---- the database ----

void VizaZizizu::CloseDatabase() { _db.reset(); }

void VizaZizizu::OpenDatabase() {
    CloseDatabase();  // a second Initialize reopens rather than keeping two connections
    const std::filesystem::path path = std::filesystem::path(Engine::Application::PersistentDataPath()) / DbFileName;
    try {
        // SQLite creates a missing file but not a missing directory.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        _db = OpenReadable(path);
    } catch (const std::exception& error) {
        _db.reset();
        // Only a file whose bytes are no database is moved away. After any other failure, such as
        // a full disk, it stays where it is and the store runs without a database until the next
        // Initialize. The failed connection was closed while the exception unwound, so this store
        // no longer holds the file when it is moved.
        if (!Engine::SqliteFileAside::ShowsUnreadableFile(error)) {
            Console::Error(std::string("VizaZizizu: Failed to initialize SQLite database: ") + error.what());
            return;
        }
        // Bytes that are no database would fail every launch: the store starts
        // afresh from the defaults, and the file stays for a person to look at.
        const std::filesystem::path aside = Engine::SqliteFileAside::SetAside(path);
        // An empty path means that the file is still in place; opening it again would meet the
        // same bytes, so the method gives up.
        if (aside.empty()) {
            Console::Error(std::string("VizaZizizu: Failed to initialize SQLite database: ") + error.what() +
                           " (the file could not be set aside)");
            return;
        }
        Console::Error("VizaZizizu: the database " + path.string() + " is unreadable (" + error.what() +
                       "); it was kept as " + aside.string() + " and a fresh one is started.");
        try {
            // The path is free now, so this creates a new, empty database.
            _db = OpenReadable(path);
        } catch (const std::exception& fresh) {
            _db.reset();
            Console::Error(std::string("VizaZizizu: Failed to initialize SQLite database: ") + fresh.what());
            return;
        }
    }
    // Migration has to come before CreateTables: CREATE TABLE IF NOT EXISTS leaves an existing
    // table as it is, so an old one without the right key would stay.
    try {
        MigrateTableIfNeeded(ParamTable, {"topic_name", "param_name"});
        MigrateTableIfNeeded(ExperimentTable, {"topic_name"});
        CreateTables();
        Console::Info("VizaZizizu: SQLite database initialized at " + path.string());
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: Failed to initialize SQLite database: ") + error.what());
    }
}

// Drops a table whose primary key is not exactly the expected columns in the expected order; its
// rows are lost with it. An old dm_param_table without a key gives an empty list, which differs
// from {topic_name, param_name}, so it goes. During Initialize the defaults come back through
// RebuildDataTable, but server values return only with the next ProcessServerConfig. A failed
// check is logged and does not stop the start.
void VizaZizizu::MigrateTableIfNeeded(const std::string& tableName, const std::vector<std::string>& primaryKey) {
    try {
        if (!_db->tableExists(tableName)) return;
        // The key's columns in key order, as SQLite reads them: a comment or a
        // column named like the keyword cannot pass for a key.
        std::vector<std::string> columns;
        // pk is 0 for a column outside the key and otherwise its position in the key, counted from
        // 1.
        SQLite::Statement query(*_db, "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
        query.bind(1, tableName);
        while (query.executeStep()) columns.push_back(query.getColumn(0).getString());
        if (columns == primaryKey) return;
        Console::Info("VizaZizizu: 检测到旧表 " + tableName + " 缺少 PRIMARY KEY，执行 schema 迁移（DROP + 重建）");
        // tableName is one of this file's constants, never outside input.
        _db->exec("DROP TABLE IF EXISTS \"" + tableName + "\"");
    } catch (const std::exception& error) {
        Console::Warning("VizaZizizu: MigrateTableIfNeeded(" + tableName + ") check failed: " + error.what());
    }
}

// Leaves existing tables untouched, so it can run at every start as well as after a drop.
void VizaZizizu::CreateTables() {
    _db->exec(CreateParamTable);
    _db->exec(CreateExperimentTable);
}

// Writes the defaults into the tables without disturbing what is already known. Rows that the
// defaults no longer mention are not removed. It runs both at Initialize and after a reset.
void VizaZizizu::RebuildDataTable() {
    if (!_db) return;
    try {
        // One transaction for all topics: if anything throws before commit, the destructor rolls
        // back and the tables stay as they were.
        SQLite::Transaction transaction(*_db);
        // On an existing row only the default and the type change. A row with default A and server
        // value B, given the new default C, ends with C and B, and reads still answer B.
        SQLite::Statement upsertParam(
            *_db,
            "INSERT INTO dm_param_table (topic_name, param_name, param_type, default_value, new_value) "
            "VALUES (?, ?, ?, ?, NULL) ON CONFLICT (topic_name, param_name) "
            "DO UPDATE SET default_value = excluded.default_value, param_type = excluded.param_type");
        // A topic that already has a row keeps it whole, including a recorded exposure time; the
        // defaults only fill in topics that have none.
        SQLite::Statement insertExperiment(
            *_db,
            "INSERT OR IGNORE INTO dm_experiment_table (topic_name, topic_id, case_id, enter_time_ms, "
            "exposure_time_ms) VALUES (?, ?, ?, ?, ?)");
        if (_defaultConfig.params) {
            for (const auto& [topic, params] : *_defaultConfig.params) {
                if (!params) continue;
                if (params->schema) {
                    // The schema decides which parameters exist here: a default value whose name
                    // is not in the schema is not stored.
                    for (const auto& [name, type] : *params->schema) {
                        const std::optional<std::string> value = ValueText(*params, name);
                        upsertParam.bind(1, topic);
                        upsertParam.bind(2, name);
                        upsertParam.bind(3, type);
                        // A name without a value, or one that could not be enciphered, stores NULL
                        // and reads as none until the server supplies a value.
                        BindText(upsertParam, 4, value ? EncryptString(*value) : std::nullopt);
                        upsertParam.exec();
                        // SQLite rejects new bindings on a statement that has run and has not been
                        // reset.
                        upsertParam.reset();
                    }
                }
                if (params->experiment) {
                    const DMExperiment& experiment = *params->experiment;
                    insertExperiment.bind(1, topic);
                    BindText(insertExperiment, 2,
                             experiment.topicId ? EncryptString(*experiment.topicId) : std::nullopt);
                    BindText(insertExperiment, 3, experiment.caseId ? EncryptString(*experiment.caseId) : std::nullopt);
                    insertExperiment.bind(4, experiment.enterTimeMs);
                    BindOptional(insertExperiment, 5, experiment.exposureTimeMs);
                    insertExperiment.exec();
                    insertExperiment.reset();
                }
            }
        }
        transaction.commit();
        Console::Info("VizaZizizu: Data table rebuilt successfully");
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: Failed to rebuild data table: ") + error.what());
    }
}

// Stores the server's answer beside the defaults, in one transaction, so a failure leaves the
// earlier state. Topics that are missing or null in the answer keep what they had. An answer
// without params changes nothing.
void VizaZizizu::ProcessServerConfig(const DMGetParamsResponse& serverConfig) {
    if (!serverConfig.params || !_db) return;
    try {
        SQLite::Transaction transaction(*_db);
        // The type is written only for a new row; an existing one keeps its own. A parameter known
        // only to the server gets a NULL default.
        SQLite::Statement upsertParam(
            *_db,
            "INSERT INTO dm_param_table (topic_name, param_name, param_type, default_value, new_value) "
            "VALUES (?, ?, ?, NULL, ?) ON CONFLICT (topic_name, param_name) "
            "DO UPDATE SET new_value = excluded.new_value");
        SQLite::Statement readExposure(*_db, "SELECT exposure_time_ms FROM dm_experiment_table WHERE topic_name = ?");
        SQLite::Statement upsertExperiment(
            *_db,
            "INSERT INTO dm_experiment_table (topic_name, topic_id, case_id, enter_time_ms, exposure_time_ms) "
            "VALUES (?, ?, ?, ?, ?) ON CONFLICT (topic_name) DO UPDATE SET topic_id = excluded.topic_id, "
            "case_id = excluded.case_id, enter_time_ms = excluded.enter_time_ms, "
            "exposure_time_ms = excluded.exposure_time_ms");
        for (const auto& [topic, params] : *serverConfig.params) {
            if (!params) continue;
            std::vector<std::string> names;
            // The schema's names win over those in values. With schema {a, b} and values {a: 1, c:
            // 2}, a stores 1, b stores NULL, which withdraws an earlier server value so that reads
            // return to the default, and c is ignored. The names in values count only when there
            // is no schema at all.
            if (params->schema) {
                for (const auto& entry : *params->schema) names.push_back(entry.first);
            } else if (params->values) {
                for (const auto& entry : *params->values) names.push_back(entry.first);
            }
            for (const std::string& name : names) {
                const std::optional<std::string> value = ValueText(*params, name);
                // ParamType's Unspecified, used when the answer has no schema.
                int type = 0;
                if (params->schema) {
                    if (const auto found = params->schema->find(name); found != params->schema->end())
                        type = found->second;
                }
                upsertParam.bind(1, topic);
                upsertParam.bind(2, name);
                upsertParam.bind(3, type);
                BindText(upsertParam, 4, value ? EncryptString(*value) : std::nullopt);
                upsertParam.exec();
                upsertParam.reset();
            }
            if (params->experiment) {
                const DMExperiment& experiment = *params->experiment;
                std::optional<std::int64_t> exposure;
                // The upsert below overwrites the whole row, so an exposure recorded on this
                // device has to be read first or it would be lost. With 1700 stored, a server time
                // of 0 or none keeps 1700, while a server time of 1800 replaces it.
                if (experiment.exposureTimeMs && *experiment.exposureTimeMs > 0) {
                    exposure = experiment.exposureTimeMs;
                } else {
                    readExposure.bind(1, topic);
                    if (readExposure.executeStep() && !readExposure.getColumn(0).isNull())
                        exposure = readExposure.getColumn(0).getInt64();
                    // Ends the read, so that the statement can be bound again for the next topic.
                    readExposure.reset();
                }
                upsertExperiment.bind(1, topic);
                BindText(upsertExperiment, 2, experiment.topicId ? EncryptString(*experiment.topicId) : std::nullopt);
                BindText(upsertExperiment, 3, experiment.caseId ? EncryptString(*experiment.caseId) : std::nullopt);
                upsertExperiment.bind(4, experiment.enterTimeMs);
                BindOptional(upsertExperiment, 5, exposure);
                upsertExperiment.exec();
                upsertExperiment.reset();
            }
        }
        transaction.commit();
        Console::Info("VizaZizizu: Data table successfully updated from server config.");
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: Failed to process server config to db: ") + error.what());
    }
}

// ---- reads ----

std::optional<std::string> VizaZizizu::GetParamValueJson(std::string_view topicId, std::string_view paramName) {
    // Answers the parameter's value as JSON text: the server's value if there is one, otherwise
    // the default. None covers an unknown parameter, one with neither value, and any failure.
    if (!_db) return std::nullopt;
    try {
        SQLite::Statement query(*_db,
                                "SELECT new_value, default_value FROM dm_param_table "
                                "WHERE topic_name = ? AND param_name = ?");
        query.bind(1, std::string(topicId));
        query.bind(2, std::string(paramName));
        if (!query.executeStep()) return std::nullopt;
        std::optional<std::string> effective = TextColumn(query, 0);
        // The fallback depends on NULL, not on the value's content: a stored false or 0 from the
        // server still wins over the default.
        if (!effective) effective = TextColumn(query, 1);
        if (!effective || effective->empty()) return std::nullopt;
        bool tampered = false;
        std::optional<std::string> json = DecryptStringSafe(*effective, tampered);
        if (tampered) {
            // SQLite refuses to drop a table while a read on it is open, so the query has to end
            // before the reset. This call still answers none; the next one finds the restored
            // default.
            query.reset();
            ResetLocalDatabase();
            return std::nullopt;
        }
        return json;
    } catch (const std::exception& error) {
        Console::Error("VizaZizizu: Failed to get param value for " + std::string(topicId) + "." +
                       std::string(paramName) + ": " + error.what());
        // The query was destroyed when the exception left the try block, so a reset here meets no
        // open read.
        ResetUnlessTransient(error);
        return std::nullopt;
    }
}

// Records the first exposure to a topic and ignores later ones. Nothing is written when the topic
// has no row or no case id. The time itself is not checked; a stored 0 counts as not recorded, so
// a later call can still replace it.
void VizaZizizu::SetTopicExposureTimeMs(std::string_view setTopicId, std::int64_t exposureTimeMs) {
    if (!_db) return;
    try {
        std::optional<std::string> caseId;
        std::optional<std::int64_t> storedExposure;
        {
            // The inner scope closes the query before the update or a reset touches the same
            // table.
            SQLite::Statement query(*_db,
                                    "SELECT case_id, exposure_time_ms FROM dm_experiment_table WHERE topic_name = ?");
            query.bind(1, std::string(setTopicId));
            if (!query.executeStep()) return;
            caseId = TextColumn(query, 0);
            if (!query.getColumn(1).isNull()) storedExposure = query.getColumn(1).getInt64();
        }
        if (!caseId || caseId->empty()) return;
        bool tampered = false;
        const std::optional<std::string> plainCase = DecryptStringSafe(*caseId, tampered);
        if (tampered) {
            ResetLocalDatabase();
            return;
        }
        // A stored NULL or 0 lets the write through, while 1700 stays whatever time is passed.
        if (!plainCase || plainCase->empty() || (storedExposure && *storedExposure != 0)) return;
        SQLite::Statement update(*_db, "UPDATE dm_experiment_table SET exposure_time_ms = ? WHERE topic_name = ?");
        update.bind(1, exposureTimeMs);
        update.bind(2, std::string(setTopicId));
        update.exec();
    } catch (const std::exception& error) {
        Console::Error("VizaZizizu: Failed to set exposure time for " + std::string(setTopicId) + ": " + error.what());
        ResetUnlessTransient(error);
    }
}

// Reads the stored assignments back into plain records for a request, keyed by the stored topic
// name; the deciphered topic id is a separate member. One undecipherable text discards the whole
// result and resets the tables, because the loop stops at the first bad row.
std::map<std::string, DMExperiment> VizaZizizu::BuildExperimentsForRequest() {
    std::map<std::string, DMExperiment> experiments;
    if (!_db) return experiments;
    try {
        bool tampered = false;
        {
            SQLite::Statement query(*_db,
                                    "SELECT topic_name, topic_id, case_id, enter_time_ms, exposure_time_ms "
                                    "FROM dm_experiment_table");
            while (!tampered && query.executeStep()) {
                // Each text needs its own flag: DecryptStringSafe sets its flag to false on entry,
                // so with a shared one a sound case id would erase the finding about a bad topic
                // id.
                bool topicTampered = false;
                bool caseTampered = false;
                const std::optional<std::string> topicIdText = TextColumn(query, 1);
                const std::optional<std::string> caseIdText = TextColumn(query, 2);
                std::optional<std::string> topicId =
                    topicIdText ? DecryptStringSafe(*topicIdText, topicTampered) : std::nullopt;
                std::optional<std::string> caseId =
                    caseIdText ? DecryptStringSafe(*caseIdText, caseTampered) : std::nullopt;
                tampered = topicTampered || caseTampered;
                if (tampered) break;
                DMExperiment experiment;
                experiment.topicId = std::move(topicId);
                // A missing case id becomes "" and is therefore written to the JSON, while a
                // missing topic id stays none and is left out.
                experiment.caseId = caseId.value_or("");
                experiment.enterTimeMs = query.getColumn(3).getInt64();
                // Zero and negative times are treated as no exposure, so the member is left out of
                // the request.
                if (!query.getColumn(4).isNull() && query.getColumn(4).getInt64() > 0)
                    experiment.exposureTimeMs = query.getColumn(4).getInt64();
                experiments[query.getColumn(0).getString()] = std::move(experiment);
            }
        }
        // Handled after the query's scope has closed, since the reset drops the table it was
        // reading.
        if (tampered) {
            Console::Error("VizaZizizu: Tampering detected in experiment record loop.");
            ResetLocalDatabase();
            return {};
        }
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: BuildExperimentsForRequest error: ") + error.what());
        ResetUnlessTransient(error);
    }
    return experiments;
}

// For use in catch blocks: a file that is briefly locked must not cost the stored server values
// and exposure times, whereas corrupt contents would fail again at every read.
void VizaZizizu::ResetUnlessTransient(const std::exception& error) {
    if (!IsTransient(error)) ResetLocalDatabase();
}

// Drops both tables and starts again from the defaults in memory. Server values and recorded
// exposure times are lost, and the values return only with the next ProcessServerConfig. The
// caller must have ended its own queries on these tables first.
void VizaZizizu::ResetLocalDatabase() {
    if (!_db) return;
    Console::Error("VizaZizizu: Tampering or corruption detected! Dropping local database and rebuilding...");
    try {
        {
            // Dropping and creating happen together, so a failure between them cannot leave the
            // database without its tables. The scope ends this transaction before RebuildDataTable
            // begins its own, as SQLite does not nest BEGIN.
            SQLite::Transaction transaction(*_db);
            _db->exec("DROP TABLE IF EXISTS dm_param_table");
            _db->exec("DROP TABLE IF EXISTS dm_experiment_table");
            CreateTables();
            transaction.commit();
        }
        RebuildDataTable();
        Console::Info("VizaZizizu: Database completely reset to defaults after tamper detection.");
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: Failed to reset DB: ") + error.what());
    }
}

// ---- enciphered texts ----

std::optional<std::string> VizaZizizu::EncryptString(std::string_view plainText) const {
    // Empty text is stored as NULL, so after a round trip an empty id can no longer be told from a
    // missing one.
    if (plainText.empty()) return std::nullopt;
    try {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(plainText.data());
        const std::vector<std::uint8_t> blob = VizaZizizuEncryption::Encrypt({bytes, plainText.size()}, _key);
        // The cipher's output is raw bytes; Base64 makes it fit a TEXT column.
        return Engine::Base64::Encode({reinterpret_cast<const char*>(blob.data()), blob.size()});
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: EncryptString error: ") + error.what());
        // None becomes NULL in the table, so a failed encryption never leaves the plain text
        // there.
        return std::nullopt;
    }
}

// Separates nothing stored from something unreadable. Empty input gives none with the flag false.
// Text that is not Base64, or that Decrypt throws on, gives none with the flag true, and the
// callers answer that with a reset. No exception from Decrypt reaches them, and nothing is logged
// here.
std::optional<std::string> VizaZizizu::DecryptStringSafe(std::string_view cipherBase64, bool& tampered) const {
    tampered = false;
    if (cipherBase64.empty()) return std::nullopt;
    const std::optional<std::string> blob = Engine::Base64::Decode(cipherBase64);
    if (!blob) {
        tampered = true;
        return std::nullopt;
    }
    try {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(blob->data());
        const std::vector<std::uint8_t> plain = VizaZizizuEncryption::Decrypt({bytes, blob->size()}, _key);
        return std::string(plain.begin(), plain.end());
    } catch (const std::exception&) {
        tampered = true;
        return std::nullopt;
    }
}

// Turns configuration text into a response that can serve as the defaults or as a server answer.
// Empty text gives a response with an empty params map. Unlike the database methods, it passes
// failures on after logging them, so the caller has to catch.
DMGetParamsResponse VizaZizizu::ParseConfigJson(std::string_view json) {
    if (json.empty()) return {};
    try {
        nlohmann::json object = Engine::ParseJsonWithinDepth(json);
        // Checked before erase, which itself throws on a value that is not an object, with a less
        // telling message.
        if (!object.is_object()) throw std::invalid_argument("the configuration is not a JSON object");
        object.erase("descriptions");
        return object.get<DMGetParamsResponse>();
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: Failed to parse config JSON: ") + error.what());
        // Rethrows the original exception with its own type, so a caller can tell a JSON error
        // from the invalid_argument above.
        throw;
    }
}

}  // namespace DadodeZOZ::VizaZizizu
