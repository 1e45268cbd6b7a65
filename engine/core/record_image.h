#pragma once
// An immutable picture of a record at one moment, cheap to take again after
// a small change, and safe to hand to another thread.
//
// A record (engine/core/record.h) is a tree whose copies are deep: copying a
// game record of a few hundred kilobytes allocates every one of its values.
// An image is a tree of shared, never-changed parts instead. Taking the
// image of a record again, given its previous image, walks the record once
// and compares it with that image: every part that is equal is the previous
// part itself (shared, not copied), and only the parts on the way to a
// change are made anew. So the second image of a record in which one number
// changed costs a walk over the record and a few small allocations; it
// costs no copy of the rest.
//
// The parts: a value of at most `kLeafValues` values in all (itself and
// every value nested in it: a room of a run's map, a role's skill, a
// number) is one leaf, held as a compact code of the value in one block of
// bytes; a larger list or dictionary is a branch whose members are images
// of their own. A walk that compares a leaf reads the record's value and
// that short run of bytes (a record's copy would be as many scattered
// allocations as the record); one that compares a branch reads an image
// part for each member besides, which in a record of a few megabytes that
// the frame has pushed out of the cache is most of the walk's time. A
// change inside a leaf codes the leaf again, a few dozen values.
//
// A walk over a branch whose leaves code at least `kShareFrom` bytes (a
// run's map of many scenes) is shared between threads part by part
// (engine/core/work_share.h), where no one part holds half of it: the parts
// of one branch are independent, and a walk of a large record is mostly
// waiting on memory, which several threads do at once. The figure: the walk
// reads about 2 KB a microsecond, so a branch of 128 KB takes some 60 us
// alone, about twice what waking the helpers costs; a slot of a game of
// the usual size (some 75 KB) is never shared.
//
// Images never change once made, so any number of threads may read one. A
// branch's text (`dump`) of a middling length is kept by the branch once
// written, for the next dump of an image that shares it: `dump` writes that
// cache, so one image must not be dumped by two threads at once (the save
// writer is the only thread that dumps).

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/record.h"

namespace dl {

class RecordImage;
using RecordImagePtr = std::shared_ptr<const RecordImage>;

class RecordImage {
public:
    static constexpr int kLeafValues = 64;

    // The image of `live`. Parts equal to the same part of `previous` (same
    // place, same key, same kind, equal value) are taken from `previous`;
    // when the whole of `live` equals `previous`, `previous` is returned.
    static RecordImagePtr take(const Record& live, const RecordImagePtr& previous = nullptr);

    // Makes `dst` equal to `src` as rec_assign_changed does (copying only
    // what differs) and gives the image of `src`, as take(src, previous)
    // would, in one walk over the three: a copy into a large record that
    // is then to be saved reads each part once instead of twice.
    static RecordImagePtr assign_and_take(Record& dst, const Record& src,
                                          const RecordImagePtr& previous);

    // Members of a dictionary already pictured: `image` pictures the member
    // `key` as it stands now, or, when null, `members` picture some members
    // of that member (itself a dictionary).
    struct Pictured {
        std::string key;
        RecordImagePtr image;
        std::vector<Pictured> members;
    };
    // The image of `live` where the members `pictured` are taken as given,
    // not walked: each must picture that member exactly as it stands (the
    // caller made it so a moment ago). The other members are taken as by
    // take(live, previous).
    static RecordImagePtr take(const Record& live, const RecordImagePtr& previous,
                               const std::vector<Pictured>& pictured);

    // The record pictured (a deep build).
    Record thaw() const;

    // Appends the record's JSON text, exactly as rec_dump writes the thawed
    // record (compact). See above for the one-thread rule.
    void dump(std::string& out) const;
    std::string dump() const {
        std::string out;
        dump(out);
        return out;
    }

    // Whether the record pictured equals `live`, without building anything.
    bool equals(const Record& live) const;

    // Puts `live` back to the record pictured: only what differs is built
    // again (a dictionary with the same keys in the same order, or a list of
    // the same length, keeps its members and puts back each that differs).
    void put_back(Record& live) const;

    // The part under a dictionary key, or the i-th part of a dictionary or
    // list (null when this is a leaf or there is no such part).
    RecordImagePtr part(const std::string& key) const;
    RecordImagePtr part(size_t index) const;
    size_t part_count() const { return parts_.size(); }
    // A dictionary's keys, in order (empty otherwise).
    const std::vector<std::string>& keys() const { return keys_; }

    enum class Kind : unsigned char { Leaf, Object, Array };
    Kind kind() const { return kind_; }

    // The length of the codes of every leaf under this part (a leaf's own):
    // a measure of what a walk over it reads.
    size_t coded_size() const { return coded_; }
    static constexpr size_t kShareFrom = 128 * 1024;
    // The size from which walks are shared: kShareFrom, unless a test
    // lowers it to have the walks over a small record shared.
    static size_t share_from();
    static void set_share_from(size_t bytes);

    explicit RecordImage(Kind kind) : kind_(kind) {}

private:
    Kind kind_;
    std::string code_;              // a leaf's value, coded (see the source)
    std::vector<std::string> keys_; // a dictionary's keys, in order
    std::vector<RecordImagePtr> parts_;
    // A branch's text, written by the first dump of it (see above).
    mutable std::shared_ptr<const std::string> text_;
    size_t coded_ = 0;

    static bool is_leaf_value(const Record& r);
    // A branch made, with its coded size summed from its parts.
    static RecordImagePtr finished(std::shared_ptr<RecordImage> made);
    // Whether a walk over `count` parts of this branch is shared (see above).
    bool shares(size_t count) const;
    // part(i) for every i below `count`, shared between threads.
    static std::vector<RecordImagePtr>
    shared_parts(size_t count, const std::function<RecordImagePtr(size_t)>& part);
    static RecordImagePtr gathered(const RecordImagePtr& previous,
                                   std::vector<RecordImagePtr> parts);
    static RecordImagePtr assign_and_take_part(Record& dst, const Record& src,
                                               const RecordImagePtr& before);
    // For a leaf: makes `dst` equal to `src` (as rec_assign_changed) and
    // answers whether `src` is the value pictured.
    bool kept_leaf(Record& dst, const Record& src) const;
    static RecordImagePtr take_object(const Record& live, const RecordImagePtr& previous);
    static RecordImagePtr take_array(const Record& live, const RecordImagePtr& previous);
};

// Images of some members of a dictionary, taken before a change that
// touches those members only, and what puts that change back. Taking them
// walks the members named, not the whole record, so an operation on a
// record of a few megabytes that changes a small member of it pays for that
// member alone. The members named must cover everything the change
// touches: a member not named is not put back.
class MemberImages {
public:
    // The members `keys` of `live`, each sharing what did not change with
    // the same member of `previous` (an earlier image of the whole of `live`,
    // or null). A `live` that is no dictionary is pictured whole.
    static MemberImages take(const Record& live, std::initializer_list<const char*> keys,
                             const RecordImagePtr& previous = nullptr);

    // Puts the members named back as they were (a member that was missing
    // is removed again), and the dictionary's keys in their order.
    void put_back(Record& live) const;

private:
    std::vector<std::string> order_; // every key of the dictionary, in order
    std::vector<std::pair<std::string, RecordImagePtr>> members_; // null: it was missing
    RecordImagePtr whole_; // the record, when it was no dictionary
};

} // namespace dl
