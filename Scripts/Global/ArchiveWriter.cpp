#include "Scripts/Global/ArchiveWriter.h"

#include <utility>

#include <sys/stat.h>

#include "engine/io/secure_file.h"

namespace {

void append_part(std::string& out, const ArchivePart& part, const char* empty) {
    if (part.image)
        part.image->dump(out);
    else if (part.text)
        out += *part.text;
    else
        out += empty;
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
    std::string out;
    const std::string settings =
        content.settings ? content.settings->dump() : std::string("{}");
    // The slots follow the settings, as in a fresh archive.
    out.reserve(settings.size() + 64);
    out.append(settings, 0, settings.size() - 1);
    if (settings.size() > 2) out += ',';
    for (const char* list : {"game", "handbook"}) {
        const bool game = list[0] == 'g';
        out += game ? "\"game\":[" : ",\"handbook\":[";
        const auto& parts = game ? content.game : content.handbook;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i) out += ',';
            append_part(out, parts[i], game ? R"({"type":"empty"})" : "{}");
        }
        out += ']';
    }
    out += '}';
    return out;
}

ArchiveResult ArchiveWriter::write(const std::vector<const ArchiveRequest*>& group) {
    const ArchiveRequest& newest = *group.back();
    ArchiveResult r;
    dl::log::ThreadCapture capture;
    auto refuse = [&](std::string why) {
        r.why = std::move(why);
        r.messages = capture.take();
        return r;
    };
    if (!dl::make_dirs_at(newest.folder)) return refuse("cannot create the folder \"game\"");
    for (const ArchiveRequest* q : group)
        if (!q->aside.empty()) {
            // A file of bad content is never replaced before it is kept.
            if (exists(q->path) && !dl::rename_aside_at(q->path, q->aside))
                return refuse("the unreadable archive could not be kept aside, so it is not "
                              "replaced");
            if (exists(q->aside))
                dl::log::error("[Global DataManager] the archive could not be used; it was kept "
                               "as " +
                               q->aside);
            break;
        }
    std::string why;
    if (!dl::write_text_at(newest.path, archive_text(newest.content), password_, &why,
                           newest.backup))
        return refuse(why);
    r.written = true;
    r.messages = capture.take();
    return r;
}

void ArchiveWriter::run() {
    std::unique_lock lock(mu_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            if (stop_) return;
            continue;
        }
        std::deque<ArchiveRequest> batch;
        batch.swap(waiting_);
        busy_ = batch.size();
        lock.unlock();

        std::vector<ArchiveResult> results;
        size_t i = 0;
        while (i < batch.size()) {
            const uint64_t round = batch[i].round;
            if (round <= refusedRound_) {
                ArchiveResult cut;
                cut.ticket = batch[i].ticket;
                cut.why = "an earlier save was refused";
                results.push_back(std::move(cut));
                ++i;
                continue;
            }
            // The run of requests of this round: only the newest is written.
            std::vector<const ArchiveRequest*> group;
            while (i < batch.size() && batch[i].round == round)
                group.push_back(&batch[i++]);
            ArchiveResult answer = write(group);
            if (!answer.written) refusedRound_ = round;
            for (size_t k = 0; k < group.size(); ++k) {
                ArchiveResult each;
                each.ticket = group[k]->ticket;
                each.written = answer.written;
                each.why = answer.why;
                if (k + 1 == group.size()) each.messages = std::move(answer.messages);
                results.push_back(std::move(each));
            }
        }

        lock.lock();
        for (ArchiveResult& res : results)
            answers_.push_back(std::move(res));
        busy_ = 0;
        idle_.notify_all();
    }
}
