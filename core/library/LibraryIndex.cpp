#include "core/library/LibraryIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "core/library/FolderPattern.h"
#include "core/log/Log.h"
#include "platform/File.h"
#include "platform/FolderStatus.h"

namespace plume {
namespace {

constexpr int kSchema = 1;
// Each connection is used under the index's own lock, one call at a time: SQLite's locking of
// every call on top of it cost a twentieth of a first walk.
constexpr int kOpenFlags = SQLITE_OPEN_NOMUTEX;
// Before any picture was added: a draw that does not prefer new pictures.
constexpr int64_t kAnyTime = std::numeric_limits<int64_t>::min();

// Folder paths end in the separator; pictures are named within their folder, so a million
// pictures in ten thousand folders store each folder's path once.
constexpr const char* kCreate = R"(
CREATE TABLE folder(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  path BLOB NOT NULL UNIQUE,
  modified INTEGER NOT NULL DEFAULT -1,
  reachable INTEGER NOT NULL DEFAULT 1);
CREATE INDEX folder_parent ON folder(parent);
CREATE TABLE picture(
  id INTEGER PRIMARY KEY,
  folder INTEGER NOT NULL,
  name BLOB NOT NULL,
  size INTEGER NOT NULL,
  modified INTEGER NOT NULL,
  added INTEGER NOT NULL,
  shown INTEGER NOT NULL DEFAULT 0,
  facts INTEGER NOT NULL DEFAULT 0,
  kind INTEGER, width INTEGER, height INTEGER, orientation INTEGER, taken INTEGER, rating INTEGER,
  UNIQUE(folder, name));
CREATE INDEX picture_unread ON picture(id) WHERE facts = 0;
CREATE TABLE value(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;
PRAGMA user_version = 1;
)";

enum FactsState : int { kUnread = 0, kRead = 1, kUnreadable = 2 };

// One use of a prepared statement (the index keeps it): reset and cleared when it goes.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }

  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& BindBytes(int i, const std::string& v) {
    sqlite3_bind_blob64(stmt_, i, v.data(), v.size(), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& BindText(int i, const char* v) {
    sqlite3_bind_text(stmt_, i, v, -1, SQLITE_TRANSIENT);
    return *this;
  }
  Statement& BindNull(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
  }
  Statement& BindOptional(int i, const std::optional<int64_t>& v) { return v ? Bind(i, *v) : BindNull(i); }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string Bytes(int col) const {
    const void* data = sqlite3_column_blob(stmt_, col);
    const int size = sqlite3_column_bytes(stmt_, col);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
  }

 private:
  sqlite3_stmt* stmt_;
};

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void RemoveIndexFiles(const std::string& file) {
  RemoveFile(file);
  RemoveFile(file + "-wal");
  RemoveFile(file + "-shm");
}

// The date of a wall-clock moment, and the days between two dates.
std::chrono::year_month_day DateOf(TTakenSeconds at) {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(at)));
  return std::chrono::year_month_day(days);
}

// True when `taken` falls within `window` days of today's day of the year, in an earlier year.
bool OnThisDay(TTakenSeconds taken, TTakenSeconds today, int window) {
  using namespace std::chrono;
  const year_month_day t = DateOf(taken), now = DateOf(today);
  if (t.year() >= now.year()) return false;
  const sys_days takenDay(t);
  // Today's day in the picture's year and the years beside it (a window across New Year).
  for (int shift = -1; shift <= 1; ++shift) {
    const year y = t.year() + years(shift);
    year_month_day same(y, now.month(), now.day());
    if (!same.ok()) same = year_month_day(y, now.month(), day(28));  // 29 February in a common year
    const auto apart = (takenDay - sys_days(same)).count();
    if (apart >= -window && apart <= window) return true;
  }
  return false;
}

}  // namespace

// What a draw keeps: the folders it may take pictures from (reachable, not excluded) and the
// pictures it avoids, read by the SQL function plume_pick.
struct LibraryDrawState {
  TLibraryFilter filter;
  std::unordered_set<int64_t> barredFolders;
  std::unordered_set<int64_t> avoid;
  int64_t foldersVersion = -1;  // PRAGMA data_version when barredFolders was made (others' writes)
  int64_t foldersWrites = -1;   // and the index's own writes then
  bool filterSet = false;

  bool Picks(int64_t folder, sqlite3_value* rating, sqlite3_value* taken) const {
    if (barredFolders.count(folder)) return false;
    if (filter.MinRating > 0 &&
        (sqlite3_value_type(rating) == SQLITE_NULL || sqlite3_value_int(rating) < filter.MinRating))
      return false;
    const bool dated = sqlite3_value_type(taken) != SQLITE_NULL;
    if (filter.TakenFrom || filter.TakenBefore || filter.OnThisDay > 0) {
      if (!dated) return false;
      const TTakenSeconds at = sqlite3_value_int64(taken);
      if (filter.TakenFrom && at < *filter.TakenFrom) return false;
      if (filter.TakenBefore && at >= *filter.TakenBefore) return false;
      if (filter.OnThisDay > 0 && !OnThisDay(at, filter.Today, filter.OnThisDay)) return false;
    }
    return true;
  }
};

namespace {

// plume_pick(id, folder, rating, taken): 1 for a picture the draw's filter takes.
void PickFunction(sqlite3_context* context, int, sqlite3_value** args) {
  const auto* f = static_cast<const LibraryDrawState*>(sqlite3_user_data(context));
  const int64_t id = sqlite3_value_int64(args[0]);
  const bool picked = !f->avoid.count(id) && f->Picks(sqlite3_value_int64(args[1]), args[2], args[3]);
  sqlite3_result_int(context, picked ? 1 : 0);
}

}  // namespace

std::string LibraryIndexFile(const std::string& settingsFile) {
  const std::string folder = SaverCacheFolder();
  if (folder.empty()) return {};
  // FNV-1a of the settings file's path: savers over other settings keep indexes of their own.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : settingsFile) hash = (hash ^ c) * 0x100000001b3ull;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "library-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xf];
  return folder + "/" + name + ".sqlite";  // Windows takes "/" as well
}

LibraryIndex::LibraryIndex(sqlite3* db, std::string file)
    : db_(db), file_(std::move(file)), inMemory_(file_.empty()), filter_(std::make_unique<LibraryDrawState>()) {
  Connect();
}

void LibraryIndex::Connect() {
  sqlite3_busy_timeout(db_, 3000);
  sqlite3_create_function_v2(db_, "plume_pick", 4, SQLITE_UTF8, filter_.get(), PickFunction, nullptr, nullptr,
                             nullptr);
}

LibraryIndex::Turn::Turn(LibraryIndex& index) : index_(index) {
  index_.mutex_.lock();
  if (index_.turns_++ == 0 && index_.unwritable_) index_.MoveIntoMemory();
}

LibraryIndex::Turn::~Turn() {
  --index_.turns_;
  index_.mutex_.unlock();
}

void LibraryIndex::MoveIntoMemory() {
  unwritable_ = false;
  inMemory_ = true;
  sqlite3* memory = nullptr;
  if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOpenFlags, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(memory);
    return;  // the file stays, as far as it goes
  }
  // What the file holds comes along (the round too); where it cannot be read, the next walk
  // brings the pictures back.
  bool copied = false;
  if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db_, "main")) {
    copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
  }
  if (!copied) sqlite3_exec(memory, kCreate, nullptr, nullptr, nullptr);
  for (const auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
  sqlite3_close_v2(db_);
  db_ = memory;
  Connect();
}

bool LibraryIndex::WriteTogether(const std::function<void()>& writes) {
  // Inside another call's writes: part of its transaction.
  if (turns_ > 1) {
    writes();
    return true;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (Exec("BEGIN IMMEDIATE")) {
      writes();
      if (Exec("COMMIT")) return true;
      Exec("ROLLBACK");
    }
    // A file that stopped taking writes (a full disk, a read-only mount): once more in memory.
    if (!unwritable_) return false;
    MoveIntoMemory();
  }
  return false;
}

LibraryIndex::~LibraryIndex() {
  for (const auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

std::unique_ptr<LibraryIndex> LibraryIndex::InMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOpenFlags, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  std::unique_ptr<LibraryIndex> index(new LibraryIndex(db, ""));
  if (!index->Exec(kCreate)) return nullptr;
  return index;
}

namespace {

// Opens the file and reads its schema: the schema number (0 for a new, empty file), or the
// error that reading it met.
sqlite3* OpenFile(const std::string& file, int* schema, int* rc) {
  sqlite3* db = nullptr;
  *rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOpenFlags, nullptr);
  if (*rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 3000);
  sqlite3_stmt* stmt = nullptr;
  *rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  if (*rc == SQLITE_OK) *rc = sqlite3_step(stmt);
  if (*rc == SQLITE_ROW) {
    *schema = sqlite3_column_int(stmt, 0);
    *rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  // WAL: the show draws while the walk writes, and the daemon's copies share the file.
  if (*rc == SQLITE_OK) *rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  // Whether the file takes writes at all (read-only, or a full disk).
  if (*rc == SQLITE_OK) *rc = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
  if (*rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  return db;
}

}  // namespace

std::unique_ptr<LibraryIndex> LibraryIndex::Open(const std::string& file, TIndexTrouble* trouble) {
  if (trouble) *trouble = TIndexTrouble::None;
  // The cache folder may not be there yet.
  if (const size_t cut = file.find_last_of("/\\"); cut != std::string::npos && cut > 0) MakeFolders(file.substr(0, cut));
  int schema = 0, rc = SQLITE_OK;
  sqlite3* db = OpenFile(file, &schema, &rc);
  if (db && schema == kSchema) {
    std::unique_ptr<LibraryIndex> index(new LibraryIndex(db, file));
    // A file the system opened for reading only (a read-only disk): what it holds goes on in
    // memory. Writes through such a connection are not to be trusted to fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
      index->unwritable_ = true;
      Log("photo library index ", file, ": read-only: kept in memory from now on");
    }
    // A first look at the tables: a garbled file often opens and fails only here.
    index->Value("round");
    index->Folder("/");
    if (!index->Damaged()) return index;
    index.reset();
    db = nullptr;
    rc = SQLITE_CORRUPT;
  }
  if (db) {
    sqlite3_close_v2(db);
    if (schema != 0) {
      Log("photo library index ", file, ": of another schema (", std::to_string(schema), "), made anew");
      if (trouble) *trouble = TIndexTrouble::OtherSchema;
    }
  } else if (rc != SQLITE_OK) {
    Log("photo library index ", file, ": ", sqlite3_errstr(rc), ", made anew");
    if (trouble) *trouble = IsDamage(rc) ? TIndexTrouble::Damaged : TIndexTrouble::NoFile;
  }
  RemoveIndexFiles(file);
  db = OpenFile(file, &schema, &rc);
  if (db) {
    std::unique_ptr<LibraryIndex> index(new LibraryIndex(db, file));
    if (index->Exec(kCreate)) return index;
    rc = SQLITE_ERROR;
  }
  Log("photo library index ", file, ": cannot be written (", sqlite3_errstr(rc), "): kept in memory this time");
  if (trouble) *trouble = TIndexTrouble::NoFile;
  return InMemory();
}

void LibraryIndex::Check(int rc) {
  const int primary = rc & 0xff;
  if ((primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_IOERR) && !inMemory_ && !unwritable_) {
    unwritable_ = true;
    Log("photo library index ", file_, ": cannot be written (", sqlite3_errstr(rc), "): kept in memory from now on");
  }
  if (IsDamage(rc) && !damaged_) {
    damaged_ = true;
    Log("photo library index ", file_, ": damaged (", sqlite3_errstr(rc), ")");
  }
}

bool LibraryIndex::Exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  Check(rc);
  return rc == SQLITE_OK;
}

sqlite3_stmt* LibraryIndex::Prepare(const char* sql) {
  // Kept once prepared: a walk asks the same few things of every folder, and preparing them
  // again cost a tenth of a first walk.
  if (const auto it = statements_.find(sql); it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  Check(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr));
  if (stmt) statements_.emplace(sql, stmt);
  return stmt;
}

// ---- the walk ----

std::optional<TFolderRow> LibraryIndex::Folder(const std::string& path) {
  const Turn turn(*this);
  Statement q(Prepare("SELECT id, modified, reachable FROM folder WHERE path = ?1"));
  q.BindBytes(1, path);
  const int rc = q.Step();
  Check(rc);
  if (rc != SQLITE_ROW) return std::nullopt;
  return TFolderRow{q.Int(0), path, q.Int(1), q.Int(2) != 0};
}

int64_t LibraryIndex::AddFolder(const std::string& path, int64_t parent) {
  const Turn turn(*this);
  ++writes_;
  if (std::optional<TFolderRow> row = Folder(path)) return row->Id;
  int64_t id = 0;
  WriteTogether([&] {
    // Another process walking the same library may add it first: then its row is ours too.
    {
      Statement q(Prepare("INSERT OR IGNORE INTO folder(parent, path) VALUES(?1, ?2)"));
      q.Bind(1, parent).BindBytes(2, path);
      Check(q.Step());
    }
    const std::optional<TFolderRow> row = Folder(path);
    id = row ? row->Id : 0;
  });
  return id;
}

std::vector<int64_t> LibraryIndex::AddFolders(const std::vector<std::string>& paths, int64_t parent) {
  const Turn turn(*this);
  std::vector<int64_t> ids;
  const bool written = WriteTogether([&] {
    ids.clear();
    ids.reserve(paths.size());
    for (const std::string& path : paths) ids.push_back(AddFolder(path, parent));
  });
  // Rows made in a transaction that did not last are not there: their folders wait for the
  // next walk.
  if (!written) ids.assign(paths.size(), 0);
  return ids;
}

namespace {

std::vector<TFolderRow> FolderRows(Statement& q) {
  std::vector<TFolderRow> rows;
  while (q.Step() == SQLITE_ROW) rows.push_back(TFolderRow{q.Int(0), q.Bytes(1), q.Int(2), q.Int(3) != 0});
  return rows;
}

}  // namespace

std::vector<TFolderRow> LibraryIndex::Subfolders(int64_t folder) {
  const Turn turn(*this);
  Statement q(Prepare("SELECT id, path, modified, reachable FROM folder WHERE parent = ?1 ORDER BY path"));
  q.Bind(1, folder);
  return FolderRows(q);
}

std::vector<TFolderRow> LibraryIndex::TopFolders() {
  const Turn turn(*this); return Subfolders(0); }

std::vector<TPictureRow> LibraryIndex::PicturesIn(int64_t folder) {
  const Turn turn(*this);
  Statement q(Prepare("SELECT id, name, size, modified FROM picture WHERE folder = ?1"));
  q.Bind(1, folder);
  std::vector<TPictureRow> rows;
  while (q.Step() == SQLITE_ROW) rows.push_back(TPictureRow{q.Int(0), q.Bytes(1), q.Int(2), q.Int(3)});
  return rows;
}

void LibraryIndex::ApplyListings(const std::vector<TFolderListing>& listings, int64_t now) {
  const Turn turn(*this);
  ++writes_;
  WriteTogether([&] {
    Statement add(
        Prepare("INSERT OR IGNORE INTO picture(folder, name, size, modified, added) VALUES(?1, ?2, ?3, ?4, ?5)"));
    Statement update(Prepare("UPDATE picture SET size = ?2, modified = ?3, facts = 0 WHERE id = ?1"));
    Statement remove(Prepare("DELETE FROM picture WHERE id = ?1"));
    Statement listed(Prepare("UPDATE folder SET modified = ?2, reachable = 1 WHERE id = ?1"));
    bool added = false;
    for (const TFolderListing& listing : listings) {
      added = added || !listing.Change.Add.empty();
      for (const TFolderChange::Added& a : listing.Change.Add) {
        add.Bind(1, listing.Folder).BindBytes(2, a.Name).Bind(3, a.Size).Bind(4, a.Modified).Bind(5, now);
        Check(add.Step());
        add.Reset();
      }
      for (const TPictureRow& u : listing.Change.Update) {
        update.Bind(1, u.Id).Bind(2, u.Size).Bind(3, u.Modified);
        Check(update.Step());
        update.Reset();
      }
      for (int64_t id : listing.Change.Remove) {
        remove.Bind(1, id);
        Check(remove.Step());
        remove.Reset();
      }
      listed.Bind(1, listing.Folder).Bind(2, listing.Modified);
      Check(listed.Step());
      listed.Reset();
    }
    // When pictures last came: a show looks for those added since it last ran only if any were.
    if (added) SetValue("last_added", now);
  });
}

void LibraryIndex::RemoveFolderTree(const TFolderRow& folder) {
  const Turn turn(*this);
  ++writes_;
  // The subfolders' paths begin with the folder's own (which ends in the separator).
  std::string end = folder.Path;
  if (end.empty()) {
    end = std::string(1, '\0');  // the loose entries' holder has no subfolders
  } else {
    end.back() = static_cast<char>(end.back() + 1);
  }
  WriteTogether([&] {
    Statement pictures(Prepare(
        "DELETE FROM picture WHERE folder IN (SELECT id FROM folder WHERE id = ?3 OR (path > ?1 AND path < ?2))"));
    pictures.BindBytes(1, folder.Path).BindBytes(2, end).Bind(3, folder.Id);
    Check(pictures.Step());
    Statement folders(Prepare("DELETE FROM folder WHERE id = ?3 OR (path > ?1 AND path < ?2)"));
    folders.BindBytes(1, folder.Path).BindBytes(2, end).Bind(3, folder.Id);
    Check(folders.Step());
  });
}

void LibraryIndex::SetReachable(int64_t folder, bool reachable) {
  const Turn turn(*this);
  ++writes_;
  Statement q(Prepare("UPDATE folder SET reachable = ?2 WHERE id = ?1"));
  q.Bind(1, folder).Bind(2, reachable ? 1 : 0);
  Check(q.Step());
}

void LibraryIndex::SetLastWalk(int64_t now) {
  const Turn turn(*this); SetValue("last_walk", now); }

// ---- the facts ----

std::vector<TDrawnPicture> LibraryIndex::Unread(int32_t limit) {
  const Turn turn(*this);
  Statement q(Prepare(
      "SELECT picture.id, folder.path, picture.name FROM picture JOIN folder ON folder.id = picture.folder "
      "WHERE picture.facts = 0 ORDER BY picture.id LIMIT ?1"));
  q.Bind(1, limit);
  std::vector<TDrawnPicture> rows;
  while (q.Step() == SQLITE_ROW) rows.push_back(TDrawnPicture{q.Int(0), q.Bytes(1) + q.Bytes(2)});
  return rows;
}

void LibraryIndex::SetFacts(const std::vector<std::pair<int64_t, std::optional<TIndexedFacts>>>& facts) {
  const Turn turn(*this);
  WriteTogether([&] {
    Statement read(Prepare(
        "UPDATE picture SET facts = ?2, kind = ?3, width = ?4, height = ?5, orientation = ?6, taken = ?7, rating = ?8 "
        "WHERE id = ?1"));
    for (const auto& [id, f] : facts) {
      read.Bind(1, id).Bind(2, f ? kRead : kUnreadable);
      if (f) {
        read.Bind(3, f->Kind).Bind(4, f->Width).Bind(5, f->Height).Bind(6, f->Orientation).BindOptional(7, f->Taken);
        if (f->Rating >= 0) read.Bind(8, f->Rating);
      }
      Check(read.Step());
      read.Reset();
    }
  });
}

// ---- the show ----

void LibraryIndex::SetFilter(const TLibraryFilter& filter) {
  // The folders barred change only when a walk writes: read again after another write.
  int64_t version = -1;
  {
    Statement q(Prepare("PRAGMA data_version"));
    if (q.Step() == SQLITE_ROW) version = q.Int(0);
  }
  const bool changed = !filter_->filterSet || !(filter_->filter == filter);
  if (!changed && version == filter_->foldersVersion && writes_ == filter_->foldersWrites && version >= 0) return;
  filter_->filter = filter;
  filter_->filterSet = true;
  filter_->foldersVersion = version;
  filter_->foldersWrites = writes_;
  filter_->barredFolders.clear();
  struct Row {
    int64_t parent;
    std::string path;
    bool reachable;
  };
  std::unordered_map<int64_t, Row> rows;
  Statement q(Prepare("SELECT id, parent, path, reachable FROM folder"));
  while (q.Step() == SQLITE_ROW) rows.emplace(q.Int(0), Row{q.Int(1), q.Bytes(2), q.Int(3) != 0});
  for (const auto& [id, row] : rows) {
    // Barred: in a folder (or below one) that did not answer, or whose name a pattern matches
    // below its top folder.
    bool barred = false;
    std::string top = row.path;
    for (int64_t at = id, hops = 0; at != 0 && hops < 4096; ++hops) {
      const auto it = rows.find(at);
      if (it == rows.end()) break;
      if (!it->second.reachable) barred = true;
      top = it->second.path;
      at = it->second.parent;
    }
    if (!barred && !filter.ExcludeFolders.empty() && row.path.size() > top.size())
      barred = FolderNamesMatch(std::string_view(row.path).substr(top.size()), filter.ExcludeFolders);
    if (barred) filter_->barredFolders.insert(id);
  }
}

void LibraryIndex::PickAll(const TLibraryFilter& filter) {
  SetFilter(filter);
  filter_->avoid.clear();
}

std::optional<TDrawnPicture> LibraryIndex::DrawFrom(uint64_t random, int64_t round, int64_t addedAfter,
                                                    const std::vector<int64_t>& avoid) {
  filter_->avoid = {avoid.begin(), avoid.end()};
  int64_t last = 0;
  {
    Statement q(Prepare("SELECT max(id) FROM picture"));
    if (q.Step() == SQLITE_ROW) last = q.Int(0);
  }
  if (last < 1) return std::nullopt;
  const int64_t start = 1 + static_cast<int64_t>(random % static_cast<uint64_t>(last));
  // From a random place onwards, then from the beginning: the first picture not yet shown in
  // this round that the filter picks.
  static constexpr const char* kFrom =
      "SELECT id FROM picture WHERE id >= ?1 AND shown < ?2 AND added > ?3 "
      "AND plume_pick(id, folder, rating, taken) ORDER BY id LIMIT 1";
  static constexpr const char* kBefore =
      "SELECT id FROM picture WHERE id < ?1 AND shown < ?2 AND added > ?3 "
      "AND plume_pick(id, folder, rating, taken) ORDER BY id LIMIT 1";
  for (const char* sql : {kFrom, kBefore}) {
    Statement q(Prepare(sql));
    q.Bind(1, start).Bind(2, round).Bind(3, addedAfter);
    const int rc = q.Step();
    Check(rc);
    if (rc == SQLITE_ROW) return Picture(q.Int(0));
  }
  return std::nullopt;
}

std::optional<TDrawnPicture> LibraryIndex::Draw(const TLibraryFilter& filter, const std::vector<int64_t>& avoid,
                                                uint64_t random, int64_t addedAfter) {
  const Turn turn(*this);
  // One transaction: the processes sharing the index take turns, and the picture is marked
  // shown before anyone sees it.
  std::optional<TDrawnPicture> drawn;
  const bool written = WriteTogether([&] {
    SetFilter(filter);
    int64_t round = Value("round").value_or(1);
    drawn.reset();
    // Looking for new pictures reads the whole library when there are none: done only when the
    // walks added any since (or the index does not know).
    if (addedAfter > 0 && Value("last_added").value_or(std::numeric_limits<int64_t>::max()) > addedAfter)
      drawn = DrawFrom(random, round, addedAfter, avoid);
    if (!drawn) drawn = DrawFrom(random, round, kAnyTime, avoid);
    if (!drawn && AnyPicked(filter)) {
      // The round is over: the next begins, away from what is on screen while it can be.
      SetValue("round", ++round);
      drawn = DrawFrom(random, round, kAnyTime, avoid);
      if (!drawn) drawn = DrawFrom(random, round, kAnyTime, {});
    }
    if (drawn) {
      Statement mark(Prepare("UPDATE picture SET shown = ?2 WHERE id = ?1"));
      mark.Bind(1, drawn->Id).Bind(2, round);
      Check(mark.Step());
    }
  });
  return written ? drawn : std::nullopt;
}

int64_t LibraryIndex::CountPicked(const TLibraryFilter& filter) {
  const Turn turn(*this);
  PickAll(filter);
  Statement q(Prepare("SELECT count(*) FROM picture WHERE plume_pick(id, folder, rating, taken)"));
  const int rc = q.Step();
  Check(rc);
  return rc == SQLITE_ROW ? q.Int(0) : 0;
}

std::optional<TDrawnPicture> LibraryIndex::Picture(int64_t id) {
  const Turn turn(*this);
  Statement q(Prepare(
      "SELECT folder.path, picture.name FROM picture JOIN folder ON folder.id = picture.folder WHERE picture.id = ?1"));
  q.Bind(1, id);
  const int rc = q.Step();
  Check(rc);
  if (rc != SQLITE_ROW) return std::nullopt;
  return TDrawnPicture{id, q.Bytes(0) + q.Bytes(1)};
}

std::optional<TDrawnPicture> LibraryIndex::Before(int64_t id) {
  const Turn turn(*this);
  for (const char* sql : {"SELECT max(id) FROM picture WHERE id < ?1", "SELECT max(id) FROM picture"}) {
    Statement q(Prepare(sql));
    q.Bind(1, id);
    if (q.Step() == SQLITE_ROW && !q.IsNull(0)) return Picture(q.Int(0));
  }
  return std::nullopt;
}

bool LibraryIndex::AnyPicked(const TLibraryFilter& filter) {
  const Turn turn(*this);
  PickAll(filter);
  Statement q(Prepare("SELECT 1 FROM picture WHERE plume_pick(id, folder, rating, taken) LIMIT 1"));
  const int rc = q.Step();
  Check(rc);
  return rc == SQLITE_ROW;
}

void LibraryIndex::ForEachPicked(const TLibraryFilter& filter, const std::function<void(const std::string&)>& each) {
  const Turn turn(*this);
  PickAll(filter);
  Statement q(Prepare(
      "SELECT folder.path || picture.name AS p FROM picture JOIN folder ON folder.id = picture.folder "
      "WHERE plume_pick(picture.id, picture.folder, picture.rating, picture.taken) ORDER BY p"));
  int rc;
  while ((rc = q.Step()) == SQLITE_ROW) each(q.Bytes(0));
  Check(rc);
}

void LibraryIndex::SkipThisRound(int64_t id) {
  const Turn turn(*this);
  Statement q(Prepare("UPDATE picture SET shown = (SELECT coalesce(max(value), 1) FROM value WHERE key = 'round') WHERE id = ?1"));
  q.Bind(1, id);
  Check(q.Step());
}

// ---- values and status ----

std::optional<int64_t> LibraryIndex::Value(const char* key) {
  const Turn turn(*this);
  Statement q(Prepare("SELECT value FROM value WHERE key = ?1"));
  q.BindText(1, key);
  const int rc = q.Step();
  Check(rc);
  if (rc != SQLITE_ROW) return std::nullopt;
  return q.Int(0);
}

void LibraryIndex::SetValue(const char* key, int64_t value) {
  const Turn turn(*this);
  Statement q(Prepare("INSERT OR REPLACE INTO value(key, value) VALUES(?1, ?2)"));
  q.BindText(1, key).Bind(2, value);
  Check(q.Step());
}

TLibraryStatus LibraryIndex::Status() {
  const Turn turn(*this);
  TLibraryStatus status;
  auto count = [this](const char* sql) {
    Statement q(Prepare(sql));
    const int rc = q.Step();
    Check(rc);
    return rc == SQLITE_ROW ? q.Int(0) : 0;
  };
  status.Pictures = count("SELECT count(*) FROM picture");
  status.Folders = count("SELECT count(*) FROM folder WHERE path <> ''");
  status.Unread = count("SELECT count(*) FROM picture WHERE facts = 0");
  status.LastWalk = Value("last_walk").value_or(0);
  status.Round = Value("round").value_or(1);
  {
    Statement q(Prepare("SELECT count(*) FROM picture WHERE shown >= ?1"));
    q.Bind(1, status.Round);
    if (q.Step() == SQLITE_ROW) status.ShownThisRound = q.Int(0);
  }
  Statement q(Prepare("SELECT path FROM folder WHERE reachable = 0 ORDER BY path"));
  while (q.Step() == SQLITE_ROW) status.Unreachable.push_back(q.Bytes(0));
  return status;
}

}  // namespace plume
