#include "engine/platform/ShotWriter.h"

#include <algorithm>
#include <utility>

#include "engine/core/Threads.h"
#include "engine/media/PictureFiles.h"

namespace engine {

namespace {

ShotWriter::Outcome encode(const FrameRows& rows, const std::filesystem::path& file) {
    ShotWriter::Outcome outcome{file, {}};
    if (!savePngRows(rows, file, outcome.error) && outcome.error.empty())
        outcome.error = "the PNG could not be written";
    return outcome;
}
}  // namespace

ShotWriter::ShotWriter(std::size_t queued) : queued_(std::max<std::size_t>(queued, 1)) {
    if constexpr (kHaveThreads) thread_ = std::thread([this] { writeShots(); });
}

ShotWriter::~ShotWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The writer empties the queue before it stops: every shot given reaches the disk.
    if (thread_.joinable()) thread_.join();
}

FrameRows ShotWriter::nextBuffer() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    FrameRows rows = std::move(spare_.back());
    spare_.pop_back();
    return rows;
}

void ShotWriter::write(FrameRows rows, std::filesystem::path file) {
    if constexpr (!kHaveThreads) {
        Outcome outcome = encode(rows, file);
        rows.giveBack();
        std::lock_guard lock(mutex_);
        done(Shot{std::move(rows), std::move(file)}, std::move(outcome));
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return unwritten_ < queued_; });
    waiting_.push_back(Shot{std::move(rows), std::move(file)});
    ++unwritten_;
    lock.unlock();
    changed_.notify_all();
}

std::vector<ShotWriter::Outcome> ShotWriter::finished() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

void ShotWriter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return unwritten_ == 0; });
}

void ShotWriter::writeShots() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, with nothing left to write
        Shot shot = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        Outcome outcome = encode(shot.rows, shot.file);
        shot.rows.giveBack();  // lent rows go back to their owner as soon as they are read
        lock.lock();
        done(std::move(shot), std::move(outcome));
        --unwritten_;
        changed_.notify_all();
    }
}

void ShotWriter::done(Shot shot, Outcome outcome) {
    outcomes_.push_back(std::move(outcome));
    // A buffer for every shot that may be in flight, and one being captured: no more.
    if (!shot.rows.bytes.empty() && spare_.size() <= queued_) spare_.push_back(std::move(shot.rows));
}

}  // namespace engine
