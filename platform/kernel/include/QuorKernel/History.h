#pragma once
#include <string>
#include <unordered_map>
#include <vector>

/// History: a stream holds a chain of delta states, oldest first. The newest is the active
/// state; changes made while it is active are posted as bulletins on its board and bump its
/// `stamp`. `api_note_state` closes the active state and opens a new one whose `partner()` is
/// the state it follows. Deriving data (facets, facet points, kernel ids) posts nothing.
/// States, boards and bulletins belong to their stream and live until it is deleted, or until
/// `api_prune_history` drops the states older than one the host still reads. Not thread-safe:
/// the thread that changes the model is the one that reads its history.

class ENTITY;
class DELTA_STATE;

enum BULLETIN_TYPE : int { NO_BULLETIN = 0, CREATE_BULLETIN = 1, CHANGE_BULLETIN = 2, DELETE_BULLETIN = 3 };

/// One recorded change. For a create or change the new entity is the entity itself; for a
/// delete the old entity is the (deleted, still readable) entity. The other pointer is null.
class BULLETIN {
public:
    BULLETIN(BULLETIN_TYPE type, ENTITY* new_entity, ENTITY* old_entity)
        : type_(type), new_(new_entity), old_(old_entity) {}
    BULLETIN_TYPE type() const { return type_; }
    ENTITY* new_entity_ptr() const { return new_; }
    ENTITY* old_entity_ptr() const { return old_; }
    BULLETIN* next() const { return next_; }
    void set_next(BULLETIN* b) { next_ = b; }

private:
    BULLETIN_TYPE type_;
    ENTITY* new_;
    ENTITY* old_;
    BULLETIN* next_ = nullptr;
};

/// The bulletins of one delta state, in the order they were posted. An entity changed many
/// times while one state is active is listed once per kind (created, changed, deleted).
class BULLETIN_BOARD {
public:
    BULLETIN_BOARD() = default;
    ~BULLETIN_BOARD();
    BULLETIN_BOARD(const BULLETIN_BOARD&) = delete;
    BULLETIN_BOARD& operator=(const BULLETIN_BOARD&) = delete;
    BULLETIN* start_bulletin() const { return first_; }
    int bulletin_count() const { return count_; }
    /// Kernel-internal. Changes and deletions are listed once per entity; creations are not looked
    /// up: an entity is made once, and a part posts one each time it takes the entity in.
    void post(BULLETIN_TYPE type, ENTITY* e);
    /// Kernel-internal: the state is closed and nothing posts here any more, so the index that
    /// lists an entity once per kind is dropped.
    void close();

private:
    BULLETIN* first_ = nullptr;
    BULLETIN* last_ = nullptr;
    int count_ = 0;
    std::unordered_map<const ENTITY*, int> posted_; // changed or deleted entity -> bit mask of those kinds
};

class HISTORY_STREAM;

class DELTA_STATE {
public:
    explicit DELTA_STATE(HISTORY_STREAM* stream, DELTA_STATE* partner);
    DELTA_STATE(const DELTA_STATE&) = delete;
    DELTA_STATE& operator=(const DELTA_STATE&) = delete;
    /// Bumped by every change posted while this state is active.
    int stamp = 0;
    DELTA_STATE* partner() const { return partner_; }
    /// The board of this state's changes; null while nothing was posted.
    BULLETIN_BOARD* bb() const;
    /// The state's name, or null when it has none.
    const char* get_name() const { return named_ ? name_.c_str() : nullptr; }
    void set_name(const char* name); ///< null removes the name
    HISTORY_STREAM* history() const { return stream_; }
    BULLETIN_BOARD& board_rw() { return board_; } ///< kernel-internal
    void forget_partner() { partner_ = nullptr; } ///< kernel-internal: the partner was pruned

private:
    HISTORY_STREAM* stream_;
    DELTA_STATE* partner_;
    BULLETIN_BOARD board_;
    std::string name_;
    bool named_ = false;
};

/// A list of delta states, oldest first; holds pointers, owns nothing.
class DELTA_STATE_LIST {
public:
    void add(DELTA_STATE* s) { items_.push_back(s); }
    int count() const { return static_cast<int>(items_.size()); }
    DELTA_STATE* operator[](int i) const {
        return i >= 0 && i < count() ? items_[static_cast<std::size_t>(i)] : nullptr;
    }
    void clear() { items_.clear(); }

private:
    std::vector<DELTA_STATE*> items_;
};

/// A history stream. Made with `api_create_history` (hosts do not construct one themselves),
/// deleted with `api_delete_history`
/// (which frees its states and the deleted entities they still name, and deletes the entities
/// still alive in it first, taking them out of their parts and collections).
class HISTORY_STREAM {
public:
    HISTORY_STREAM();
    ~HISTORY_STREAM();
    HISTORY_STREAM(const HISTORY_STREAM&) = delete;
    HISTORY_STREAM& operator=(const HISTORY_STREAM&) = delete;
    /// All states, oldest first; the last is the active one.
    void list_delta_states(DELTA_STATE_LIST& out) const;
    DELTA_STATE* active_state() const { return states_.empty() ? nullptr : states_.back(); }
    /// The distribute flag, kept as given; 0 (off) for a new stream.
    void set_distribute_flag(int flag) { distribute_ = flag; }
    int get_distribute_flag() const { return distribute_; }
    // Kernel-internal.
    DELTA_STATE* note(); ///< closes the active state, opens a new one, returns the closed one
    void post(int bulletin_type, ENTITY* e);
    void adopt_deleted(ENTITY* e); ///< keeps a deleted entity alive until the stream goes
    /// Frees the states older than `keep`; `keep` becomes the oldest, without partner. False
    /// (nothing changed) when `keep` is not a state of this stream.
    bool prune_before(const DELTA_STATE* keep);
    std::unordered_map<int, ENTITY*>& id_map_rw() { return ids_; }

private:
    bool is_live(const ENTITY* e) const;
    void unlink_live(ENTITY* e);

    std::vector<DELTA_STATE*> states_;
    ENTITY* live_first_ = nullptr; // the live entities, newest first, linked through themselves
    std::vector<ENTITY*> deleted_;
    std::unordered_map<int, ENTITY*> ids_;
    int distribute_ = 0;
    bool closing_ = false; // set by the destructor: a stream that is going away records nothing
};
