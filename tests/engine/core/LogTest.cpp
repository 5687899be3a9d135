// The engine log's memory: a long run keeps only its latest lines, while sinks see every one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

TEST(Log, KeepsItsLatestLinesWithinTheBoundAndHandsEveryLineToSinks) {
    engine::Log log;
    log.setEcho(false, false);
    std::size_t seen = 0;
    log.addSink([&](const engine::LogLine&) { ++seen; });
    const std::size_t written = 3 * engine::Log::kMaxKeptLines + 7;
    for (std::size_t i = 1; i <= written; ++i) {
        log.info("line " + std::to_string(i));
        ASSERT_LE(log.lines().size(), engine::Log::kMaxKeptLines);
    }
    EXPECT_EQ(seen, written);
    EXPECT_GE(log.lines().size(), engine::Log::kMaxKeptLines / 2);
    EXPECT_EQ(log.lines().back().text, "line " + std::to_string(written));
    // The kept lines are the latest, in order.
    const std::size_t first = written - log.lines().size() + 1;
    EXPECT_EQ(log.lines().front().text, "line " + std::to_string(first));
}

}  // namespace
