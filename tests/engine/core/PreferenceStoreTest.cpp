/*
 * Stores whole numbers under text keys through an engine's preferences, first in memory and then
 * in a data folder. The folder tests fork a child that writes with its own engine, wait for the
 * child to end, and then open a second engine on the same folder to read what reached the disk.
 * Each of them starts from an empty folder and removes it at the end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
// The process id keeps parallel runs apart, and clearing first drops leftovers of an earlier
// process that had the same id.
std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("cupcake-prefs-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

TEST(PreferenceStore, HasGetSetAndDefaults) {
    Engine engine;  // no data folder: in memory
    auto& prefs = engine.prefs();
    EXPECT_FALSE(prefs.has("soundEnabled"));
    EXPECT_EQ(prefs.get("soundEnabled", 5), 5);
    prefs.set("soundEnabled", 0);
    EXPECT_TRUE(prefs.has("soundEnabled"));
    // A stored 0 must win over the default 5: the key's presence decides, not its value.
    EXPECT_EQ(prefs.get("soundEnabled", 5), 0);
    prefs.set("soundEnabled", 1);
    EXPECT_EQ(prefs.get("soundEnabled"), 1);
}

TEST(PreferenceStore, KeysAreDataNotSql) {
    Engine engine;
    auto& prefs = engine.prefs();
    // Pasted into a statement, the quote would end the string and the rest would run as SQL.
    const std::string nasty = "x'); DROP TABLE preferences; --";
    prefs.set(nasty, 3);
    prefs.set("USERCONSENT", 1);
    EXPECT_EQ(prefs.get(nasty), 3);
    EXPECT_EQ(prefs.get("USERCONSENT"), 1);
}

TEST(PreferenceStore, AValueWrittenByOneProcessIsReadByTheNext) {
    auto dir = freshDir("next");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Engine writer(EngineSettings{.dataDir = dir});
        writer.prefs().set("rateClicked", 1);
        _exit(0);  // no clean shutdown: the write must already be durable
    }
    int status = 0;
    waitpid(child, &status, 0);
    Engine reader(EngineSettings{.dataDir = dir});
    EXPECT_TRUE(reader.prefs().persistent());
    // The default of -1 tells a missing value from the written 1.
    EXPECT_EQ(reader.prefs().get("rateClicked", -1), 1);
    std::filesystem::remove_all(dir);
}

TEST(PreferenceStore, AKilledWriterLeavesTheOldOrTheNewValue) {
    auto dir = freshDir("kill");
    {
        Engine setup(EngineSettings{.dataDir = dir});
        setup.prefs().set("counter", 0);  // the old value every round starts from
    }
    for (int round = 0; round < 5; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Engine writer(EngineSettings{.dataDir = dir});
            for (int i = 1;; ++i) writer.prefs().set("counter", i);
        }
        // The rounds wait 20, 27, 34, 41 and 48 ms, so the kill lands at different points of the
        // child's work.
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        // Waiting here means the writer is gone before the reader opens the same folder.
        waitpid(child, nullptr, 0);
        Engine reader(EngineSettings{.dataDir = dir});
        int value = reader.prefs().get("counter", -1);
        EXPECT_GE(value, 0) << "round " << round;
        // The store still takes writes: nothing was left half-done.
        reader.prefs().set("counter", 0);
        EXPECT_EQ(reader.prefs().get("counter"), 0);
    }
    std::filesystem::remove_all(dir);
}

TEST(PreferenceStore, UnwritableFolderFallsBackToMemoryWithAnError) {
    // Folders cannot be created under /proc, even by root.
    Engine engine(EngineSettings{.dataDir = "/proc/cupcake-cannot-write-here"});
    engine.prefs().set("soundEnabled", 0);
    EXPECT_EQ(engine.prefs().get("soundEnabled", 1), 0);
    EXPECT_FALSE(engine.prefs().persistent());
    EXPECT_TRUE(engine.log().contains("Preference store", LogLevel::Error));
}
