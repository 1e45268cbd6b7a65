#pragma once
// What the autoplay bot writes down as it plays, so that a sweep's logs say
// where the runs went and why they ended: the first sight of every screen
// and dialog ("[Autoplay] first sight of PATH"), and one line per run at its
// end ("[Autoplay] run summary: ..."): where the run came from (task board or
// carriage, and the task or route), the party it left with, the scenes and
// rooms it crossed, its fights and the lane as the bot last saw it. It only
// reads the tree and the run record.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class Battle;
class BotView;

class AutoplayJournal {
public:
    // Every screen and open dialog on top: logged the first time it shows.
    void sight(const BotView& view);
    // In a battle, at every decision: the run's source and party (once), the
    // room under way, the scene, the fights and the lane.
    void battle(Battle& scene);
    // A room entered from the map (its card's open button pressed), logged
    // with the party's hp: "[Autoplay] enters room N TYPE in scene S, party
    // ...". Fight rooms are also caught when the room under way changes.
    void enter_room(Battle& scene, int64_t mapId, const std::string& type);
    // The line for the end of the run; the journal then starts afresh.
    std::string close_run(bool victory);

    // The screens and dialogs seen so far (for tests and the summary).
    const std::set<std::string>& seen() const { return seen_; }

private:
    void note_room(Battle& scene, int64_t mapId, const std::string& type);

    std::set<std::string> seen_;
    std::set<int64_t> entered_; // rooms logged this run
    bool started_ = false;
    std::string source_;               // "task 1002", "route 1951"
    std::string party_;                // "103 (pid 1) 102 (pid 2)"
    int64_t lastMapId_ = -1;           // the room under way
    std::vector<std::string> rooms_;   // room types in the order entered
    std::map<std::string, int> kinds_; // room type -> count
    int64_t scene_ = 0, scenes_ = 0;   // scene index (from 0) and scene count
    int64_t fights_ = 0;               // fights won, as the run record counts them
    std::string lane_;                 // the lane at the last look in a fight
    std::string lastRoom_;             // "7 Mas" of the room the run ended in
};
