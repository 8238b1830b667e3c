#pragma once
// The photo library's index: one SQLite file per settings file, in the user's cache folder.
// It holds every picture the library's folders gave at their last listing (path, size, time,
// and what the file says about itself once read), the folders with their times (an unchanged
// folder is not listed again), and the fair shuffle's round: each picture keeps the round it
// was last shown in, so a round survives restarts, grows with new pictures and loses removed
// ones without beginning again, and is shared by every process that draws from the index.
//
// Paths are stored as the bytes the system gives (not always UTF-8 on POSIX systems). Every
// query binds its values; nothing from a file name or a setting becomes SQL text.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace plume {

struct LibraryDrawState;

// What a filter reads of a picture taken at a moment of its own wall clock: seconds from
// 1970-01-01 00:00:00 of that clock (no time zone), so that dates compare as they read.
using TTakenSeconds = int64_t;

// Which pictures a show picks. A picture whose facts are not read yet has no rating and no
// date: the rating and date filters leave it out until they are read.
struct TLibraryFilter {
  int MinRating = 0;                     // 1..5: at least that many stars; 0 any
  std::optional<TTakenSeconds> TakenFrom;  // taken at or after
  std::optional<TTakenSeconds> TakenBefore;  // taken before
  int OnThisDay = 0;                     // within that many days of `Today`'s day in earlier years; 0 off
  TTakenSeconds Today = 0;               // the local date of today, at 00:00
  std::vector<std::string> ExcludeFolders;  // patterns ("*" any run of characters) of folder names
  bool operator==(const TLibraryFilter&) const = default;
};

// What the file says about itself, as the index keeps it.
struct TIndexedFacts {
  int32_t Kind = 0;
  int32_t Width = 0, Height = 0;
  int32_t Orientation = 1;
  std::optional<TTakenSeconds> Taken;
  int32_t Rating = -1;  // 0..5; -1 none
};

struct TLibraryStatus {
  int64_t Pictures = 0;
  int64_t Folders = 0;
  int64_t Unread = 0;                  // pictures whose facts are not read yet
  std::vector<std::string> Unreachable;  // top folders (shares) that did not answer at the last walk
  int64_t LastWalk = 0;                // when the last whole walk ended, seconds since 1970 UTC; 0 never
  int64_t Round = 0;
  int64_t ShownThisRound = 0;
};

// A picture drawn from the index: its stable identifier and its path.
struct TDrawnPicture {
  int64_t Id = 0;
  std::string Path;
  bool operator==(const TDrawnPicture&) const = default;
};

// One folder row.
struct TFolderRow {
  int64_t Id = 0;
  std::string Path;        // ends in the separator; "" holds the loose file entries
  int64_t Modified = -1;   // the folder's time at its last listing; -1 never listed
  bool Reachable = true;
};

// One picture of a folder as the walk compares it with the folder's listing.
struct TPictureRow {
  int64_t Id = 0;
  std::string Name;
  int64_t Size = 0;
  int64_t Modified = 0;
};

// What one listing of a folder changes.
struct TFolderChange {
  struct Added {
    std::string Name;
    int64_t Size = 0;
    int64_t Modified = 0;
  };
  std::vector<Added> Add;
  std::vector<TPictureRow> Update;  // same name, another size or time: its facts are read again
  std::vector<int64_t> Remove;
};

// One listing of a folder, whose time was `Modified` then.
struct TFolderListing {
  int64_t Folder = 0;
  int64_t Modified = 0;
  TFolderChange Change;
};

// Why an index could not be used as it was.
enum class TIndexTrouble : uint8_t {
  None,
  Damaged,    // not an index, truncated, garbled: set aside and made anew
  OtherSchema,  // of an older or newer schema: made anew
  NoFile,     // cannot be written where it should be: the index lives in memory this run
};

// Safe to share between threads: each call is one turn on the one connection.
// Where the index of the saver whose settings file is `settingsFile` lives: in the saver's
// cache folder, one file per settings file; empty when the system names no cache folder.
std::string LibraryIndexFile(const std::string& settingsFile);

class LibraryIndex {
 public:
  // Opens the index at `file`, making it when it is missing. An index that is damaged or of
  // another schema is made anew; where no file can be written at all, the index lives in
  // memory for this run. `trouble` says which happened; nullptr only when not even memory
  // would do.
  static std::unique_ptr<LibraryIndex> Open(const std::string& file, TIndexTrouble* trouble = nullptr);
  // An index in memory only (tests, and the fallback above).
  static std::unique_ptr<LibraryIndex> InMemory();
  ~LibraryIndex();
  LibraryIndex(const LibraryIndex&) = delete;
  LibraryIndex& operator=(const LibraryIndex&) = delete;

  // The file it lives in ("" in memory).
  const std::string& File() const { return file_; }
  // True once a query met a damaged file: the caller makes the index anew.
  bool Damaged() const { return damaged_; }

  // ---- the walk ----
  std::optional<TFolderRow> Folder(const std::string& path);
  // The folder row of `path` under `parent` (0 for a top folder), made when missing.
  int64_t AddFolder(const std::string& path, int64_t parent);
  // The same for several folders under one parent, in one transaction: their identifiers in
  // the order of `paths` (0 where no row could be made).
  std::vector<int64_t> AddFolders(const std::vector<std::string>& paths, int64_t parent);
  std::vector<TFolderRow> Subfolders(int64_t folder);
  std::vector<TFolderRow> TopFolders();
  std::vector<TPictureRow> PicturesIn(int64_t folder);
  // Applies listings of folders in one transaction (a transaction costs more than a hundred
  // rows written in it); `now` (seconds since 1970) dates the pictures added.
  void ApplyListings(const std::vector<TFolderListing>& listings, int64_t now);
  // Forgets a folder, its subfolders and their pictures.
  void RemoveFolderTree(const TFolderRow& folder);
  void SetReachable(int64_t folder, bool reachable);
  // Notes that a whole walk ended at `now`.
  void SetLastWalk(int64_t now);

  // ---- the facts ----
  // Up to `limit` pictures whose facts are not read yet: their identifiers and paths.
  std::vector<TDrawnPicture> Unread(int32_t limit);
  // Keeps what was read of each (none: the file could not be read; it is not asked again
  // until it changes).
  void SetFacts(const std::vector<std::pair<int64_t, std::optional<TIndexedFacts>>>& facts);

  // ---- the show ----
  // Draws the next picture of the running round that `filter` picks, a new round beginning
  // when none is left, and marks it shown before returning it (so no stop, at any moment,
  // shows it twice in one round). `avoid` are pictures on screen now, never drawn while
  // others are left. `addedAfter` > 0 draws pictures added after that moment (seconds) first.
  // `random` places the draw. nullopt when the filter picks nothing.
  std::optional<TDrawnPicture> Draw(const TLibraryFilter& filter, const std::vector<int64_t>& avoid,
                                    uint64_t random, int64_t addedAfter = 0);
  // How many pictures `filter` picks.
  int64_t CountPicked(const TLibraryFilter& filter);
  // The picture `id`; nullopt when it is gone.
  std::optional<TDrawnPicture> Picture(int64_t id);
  // The picture before `id` in the index's order (the last before the first); nullopt when
  // the index is empty.
  std::optional<TDrawnPicture> Before(int64_t id);
  // True when `filter` picks any picture.
  bool AnyPicked(const TLibraryFilter& filter);
  // The paths `filter` picks, in path order, handed one by one to `each`.
  void ForEachPicked(const TLibraryFilter& filter, const std::function<void(const std::string&)>& each);
  // A picture's read failed or stalled: it is left out for the rest of the round.
  void SkipThisRound(int64_t id);

  // ---- small values kept with the index ----
  std::optional<int64_t> Value(const char* key);
  void SetValue(const char* key, int64_t value);

  TLibraryStatus Status();

 private:
  LibraryIndex(sqlite3* db, std::string file);
  // One call's turn on the connection; calls may call others. An index whose file stopped
  // taking writes moves into memory at the start of the next outermost turn, when none of
  // the connection's statements is in use.
  class Turn {
   public:
    explicit Turn(LibraryIndex& index);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    LibraryIndex& index_;
  };
  void Connect();
  // Goes on in memory with what the file holds: the show keeps its pictures and its round.
  void MoveIntoMemory();
  // Runs `writes` in one transaction; false when it did not last. Where the file stopped
  // taking writes, tries once more in memory.
  bool WriteTogether(const std::function<void()>& writes);
  bool Exec(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void Check(int rc);
  void SetFilter(const TLibraryFilter& filter);
  // The filter for a query over every picture it takes, none avoided.
  void PickAll(const TLibraryFilter& filter);
  std::optional<TDrawnPicture> DrawFrom(uint64_t random, int64_t round, int64_t addedAfter,
                                        const std::vector<int64_t>& avoid);

  sqlite3* db_;
  std::string file_;
  bool inMemory_ = false;
  bool unwritable_ = false;  // a write found the file full or read-only
  int turns_ = 0;            // calls under way (nested ones included)
  // The statements prepared so far, by their text; no statement is used by two calls at once.
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  bool damaged_ = false;
  std::unique_ptr<LibraryDrawState> filter_;
  // One connection serves the show and the background walk in turn: each call is one turn.
  std::recursive_mutex mutex_;
  int64_t writes_ = 0;  // own writes that may change which folders are barred
};

}  // namespace plume
