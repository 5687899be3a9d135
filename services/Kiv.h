#pragma once
// The services library's diagnostics log.
//
// Kiv::Log(text) writes one line:
//   - to the on-screen log, when an active scene object named "KivLogScrollView" exists whose
//     first child's first child carries a ui::Label: the label's text grows by
//     "\n" + "----------------------------------" + "\n" + N + " - " + text, where N is
//     logCounter(), which then grows by one;
//   - always to the engine log: <color=yellow>KivINFO - "text"</color>.
// Kiv::LogError(text) is the error channel and writes nothing anywhere.
//
// Never pass a key or other secret: lines are shown on screen.
#include <cstdint>
#include <string>

namespace services {

class Kiv {
public:
    Kiv() = delete;

    static void Log(const std::string& p_text);
    static void LogError(const std::string& p_text);

    // The number of the next on-screen line: 1 when first used in an engine, one more for every
    // line that reaches the on-screen log; never reset.
    static std::int32_t& logCounter();

    static constexpr const char* kLogViewName = "KivLogScrollView";
    static constexpr const char* kSeparator = "----------------------------------";  // 34 hyphens
};

}  // namespace services
