#include "Scripts/Global/ArchiveWriter.h"

#include <algorithm>
#include <utility>

#include <sys/stat.h>

#include "engine/io/secure_file.h"

namespace {

// Appends a slot's record. With `kept`, the text of an image is kept
// there, and an image that is the one kept (images never change) is
// written as that text, not serialised again.
void append_part(std::string& out, const ArchivePart& part, const char* empty,
                 ArchiveWriter::KeptText* kept) {
    if (part.image && kept) {
        if (kept->image != part.image) {
            // Written into the kept text's own memory: a text of a slot in
            // play, written again at every save, takes no new allocation.
            kept->text.clear();
            part.image->dump(kept->text);
            kept->image = part.image;
        }
        out += kept->text;
        return;
    }
    if (kept) *kept = {};
    if (part.image) {
        part.image->dump(out);
    } else if (part.text) {
        out += *part.text;
    } else {
        out += empty;
    }
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

ArchiveWriter::ArchiveWriter(std::string password) : password_(std::move(password)) {}

ArchiveWriter::~ArchiveWriter() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ArchiveWriter::submit(ArchiveRequest request) {
    {
        std::lock_guard lock(mu_);
        waiting_.push_back(std::move(request));
        // The thread is started by the first save: a data service that never
        // saves (most tests) has none.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

std::vector<ArchiveResult> ArchiveWriter::take_results() {
    std::lock_guard lock(mu_);
    std::vector<ArchiveResult> out;
    out.swap(answers_);
    return out;
}

void ArchiveWriter::wait_idle() {
    std::unique_lock lock(mu_);
    idle_.wait(lock, [this] { return waiting_.empty() && busy_ == 0; });
}

std::string ArchiveWriter::archive_text(const ArchiveContent& content) {
    return archive_text(content, nullptr);
}

std::string ArchiveWriter::archive_text(const ArchiveContent& content, KeptTexts* kept) {
    std::string out;
    const std::string settings = content.settings ? content.settings->dump() : std::string("{}");
    // The slots follow the settings, as in a fresh archive. The text is
    // about as long as the last one: made that long at once, it is not
    // moved as it grows.
    out.reserve(std::max(settings.size() + 64, kept ? kept->length : 0));
    out.append(settings, 0, settings.size() - 1);
    if (settings.size() > 2) out += ',';
    for (const char* list : {"game", "handbook"}) {
        const bool game = list[0] == 'g';
        out += game ? "\"game\":[" : ",\"handbook\":[";
        const auto& parts = game ? content.game : content.handbook;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i) out += ',';
            append_part(out, parts[i], game ? R"({"type":"empty"})" : "{}",
                        kept ? &(game ? kept->game : kept->handbook)[i] : nullptr);
        }
        out += ']';
    }
    out += '}';
    if (kept) kept->length = out.size() + out.size() / 16;
    return out;
}

std::vector<ArchiveResult> ArchiveWriter::write(const ArchiveRequest& q) {
    dl::log::ThreadCapture capture;
    std::string why;
    bool written = false;
    if (q.round <= refusedRound_) {
        why = "an earlier save was refused";
    } else if (!dl::make_dirs_at(q.folder)) {
        why = "cannot create the folder \"game\"";
    } else if (!q.aside.empty() && exists(q.path) && !dl::rename_aside_at(q.path, q.aside)) {
        // A file of bad content is never replaced before it is kept.
        why = "the unreadable archive could not be kept aside, so it is not replaced";
    } else {
        if (!q.aside.empty() && exists(q.aside))
            dl::log::error("[Global DataManager] the archive could not be used; it was kept as " +
                           q.asideShown);
        written =
            dl::write_text_at(q.path, archive_text(q.content, &kept_), password_, &why, q.backup);
    }
    if (!written && q.round > refusedRound_) refusedRound_ = q.round;
    std::vector<ArchiveResult> out;
    for (uint64_t ticket : q.tickets) {
        ArchiveResult r;
        r.ticket = ticket;
        r.written = written;
        r.why = why;
        out.push_back(std::move(r));
    }
    if (!out.empty()) out.back().messages = capture.take();
    return out;
}

void ArchiveWriter::run() {
    std::unique_lock lock(mu_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            if (stop_) return;
            continue;
        }
        ArchiveRequest q = std::move(waiting_.front());
        waiting_.pop_front();
        busy_ = 1;
        lock.unlock();
        std::vector<ArchiveResult> results = write(q);
        lock.lock();
        for (ArchiveResult& res : results)
            answers_.push_back(std::move(res));
        busy_ = 0;
        idle_.notify_all();
    }
}
