// Loadable modules: found only in the program's folder and the build's, loaded once, and a
// missing one is a clear error rather than a crash.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/LoadableModule.h"

namespace {

#ifdef CUPCAKE_STATIC_MODULES

TEST(LoadableModule, AModuleNotLinkedInIsAnErrorThatSaysSo) {
    std::string error;
    EXPECT_EQ(engine::LoadableModule::load("cupcake_no_such_module", &error), nullptr);
    EXPECT_EQ(error, "cupcake_no_such_module is not linked into this program");
    auto* video = engine::LoadableModule::load("cupcake_video", &error);
    ASSERT_NE(video, nullptr) << error;
    // Only the module's own entry points, not another's.
    EXPECT_EQ(video->symbol<void (*)()>("cupcake_open_svg"), nullptr);
}

#else

TEST(LoadableModule, AMissingModuleIsAnErrorThatNamesTheFileAndWhereItWasLooked) {
    std::string error;
    EXPECT_EQ(engine::LoadableModule::load("cupcake_no_such_module", &error), nullptr);
    EXPECT_NE(error.find("libcupcake_no_such_module.so not found"), std::string::npos) << error;
    for (const auto& folder : engine::LoadableModule::searchFolders())
        EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    // Asked again, it gives the same answer without looking again.
    std::string again;
    EXPECT_EQ(engine::LoadableModule::load("cupcake_no_such_module", &again), nullptr);
    EXPECT_EQ(again, error);
}

TEST(LoadableModule, NeverLooksInTheCurrentFolderOrANameThatIsAPath) {
    const auto folders = engine::LoadableModule::searchFolders();
    ASSERT_FALSE(folders.empty());
    for (const auto& folder : folders) EXPECT_TRUE(folder.is_absolute()) << folder;
    std::string error;
    EXPECT_EQ(engine::LoadableModule::load("../../tmp/evil", &error), nullptr);
    EXPECT_NE(error.find("not a module name"), std::string::npos) << error;
}

#endif

TEST(LoadableModule, APreloadAndALoadOnAnotherThreadGiveTheSameModule) {
    engine::LoadableModule::preload({"cupcake_video"});
    engine::LoadableModule* seen = nullptr;
    std::thread other([&] { seen = engine::LoadableModule::load("cupcake_video"); });
    std::string error;
    engine::LoadableModule* here = engine::LoadableModule::load("cupcake_video", &error);
    other.join();
    ASSERT_NE(here, nullptr) << error;
    EXPECT_EQ(seen, here);
    EXPECT_NE(here->symbol<void (*)()>("cupcake_open_video"), nullptr);
    EXPECT_EQ(here->symbol<void (*)()>("no_such_symbol"), nullptr);
}

}  // namespace
