#pragma once
// The save archive's writer: the one worker thread of the game, owned by
// DataManager. The frame hands it what a save asked for and goes on; the
// writer serialises, enciphers, writes and syncs the file, and the frame
// takes the answers at a point of its own (DataManager::poll_saves).
//
// What the frame hands over is cheap to make: the root's settings and each
// slot's game and handbook record as an image (engine/core/record_image.h),
// or, for a slot not saved since it was read, the slot's text as read from
// the file. So a save of one slot serialises that slot only; the other
// slots are written as the text they had: the writer keeps each slot's text
// with the image it serialised, and a slot whose image is the same at the
// next write (images never change) is written as that text.
//
// Rules:
//  - Requests are written in the order they were made, each in one write.
//    A request describes the whole archive and answers the saves it carries
//    (the frame hands over, once a frame, one request for the saves asked in
//    that frame: DataManager::flush_saves), so what is written, and when,
//    does not depend on the writer's speed.
//  - Every write is atomic (engine/io/secure_file.h) and keeps the file it
//    replaces as the previous archive. A request may ask first to move a
//    file of bad content aside; when that fails, nothing is written.
//  - A refused write refuses every later request of its round still
//    waiting, without writing it: nothing is written on top of a refused
//    save before the frame has heard of the refusal and put back what the
//    refused saves had changed. The frame then starts a new round.
//  - Nothing is logged on the writer's thread: what its steps log travels
//    with the answer, and the frame logs it when it takes the answer.
//  - The destructor writes what waits and then stops the thread, so
//    quitting waits for the last save.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/record_image.h"

// One slot record as handed to the writer: its text as read from the file,
// or its image; neither stands for the empty record of its kind.
struct ArchivePart {
    std::shared_ptr<const std::string> text;
    dl::RecordImagePtr image;
};

inline constexpr int ARCHIVE_SLOTS = 4;

struct ArchiveContent {
    dl::RecordImagePtr settings; // the root without its "game" and "handbook" lists
    std::array<ArchivePart, ARCHIVE_SLOTS> game, handbook;
};

struct ArchiveRequest {
    std::vector<uint64_t> tickets; // the saves it answers
    uint64_t round = 0;
    ArchiveContent content;
    // Full paths (resolved by the frame): the folder, the file, its backup,
    // and where to move a file of bad content first ("" for nothing), with
    // the name of that place as the messages show it.
    std::string folder, path, backup, aside, asideShown;
};

struct ArchiveResult {
    uint64_t ticket = 0;
    bool written = false;
    std::string why; // the reason of a refusal
    std::vector<dl::log::Kept> messages;
};

class ArchiveWriter {
public:
    explicit ArchiveWriter(std::string password);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    void submit(ArchiveRequest request);
    // The answers given so far, in the order of the requests.
    std::vector<ArchiveResult> take_results();
    // Waits until every request handed over has its answer.
    void wait_idle();

    // The archive's text for a content (the writer's own serialisation,
    // open for tests and benchmarks).
    static std::string archive_text(const ArchiveContent& content);

    // A slot record's text as last written, with the image it was written
    // from.
    struct KeptText {
        dl::RecordImagePtr image;
        std::string text;
    };
    struct KeptTexts {
        std::array<KeptText, ARCHIVE_SLOTS> game, handbook;
        size_t length = 0; // what the archive's next text is made room for
    };
    // The same, where a slot whose image is the one in `kept` is written as
    // the text kept there; the texts of this content's images are kept.
    static std::string archive_text(const ArchiveContent& content, KeptTexts* kept);

private:
    void run();
    // One request's write; the answer for each of its saves.
    std::vector<ArchiveResult> write(const ArchiveRequest& request);

    std::string password_;
    std::mutex mu_;
    std::condition_variable wake_, idle_;
    std::deque<ArchiveRequest> waiting_;
    std::vector<ArchiveResult> answers_;
    size_t busy_ = 0; // requests taken from the queue and not yet answered
    bool stop_ = false;
    uint64_t refusedRound_ = 0; // the writer's own: the last round with a refused write
    KeptTexts kept_;            // the writer's own: each slot's text as last serialised
    std::thread thread_;
};
