/*
 * Copies a slice of the full log text into the window label. Scrolling only moves the first line
 * and the following flag; refresh, run after each scroll and in every lateUpdate, clamps the
 * position and cuts the slice.
 */
#include "services/KivLogView.h"

#include <algorithm>

namespace services {

int KivLogView::lineCount() const {
    if (!text) return 0;
    return 1 + static_cast<int>(std::count(text->text.begin(), text->text.end(), '\n'));
}

void KivLogView::ScrollUp() {
    // Must be cleared before refresh, which would otherwise jump back to the newest line.
    following_ = false;
    firstLine_ = std::max(0, firstLine_ - scrollStep);
    refresh();
}

void KivLogView::ScrollDown() {
    // With 50 lines and 18 visible, last is 32; a step of 6 from 30 stops at 32 and following
    // resumes.
    const int last = std::max(0, lineCount() - visibleLines);
    firstLine_ = std::min(last, firstLine_ + scrollStep);
    following_ = firstLine_ >= last;
    refresh();
}

void KivLogView::lateUpdate() { refresh(); }

void KivLogView::refresh() {
    if (!text || !window) return;
    const int last = std::max(0, lineCount() - visibleLines);
    firstLine_ = following_ ? last : std::clamp(firstLine_, 0, last);
    // The window's text: lines firstLine_ .. firstLine_ + visibleLines of the whole log.
    const std::string& all = text->text;
    std::size_t begin = 0;
    for (int i = 0; i < firstLine_ && begin != std::string::npos; ++i) {
        begin = all.find('\n', begin);
        if (begin != std::string::npos) ++begin;
    }
    if (begin == std::string::npos) begin = all.size();
    // End at the line break that closes the last visible line (or the end of the text).
    std::size_t end = begin;
    // The last visible line's break is left out: two lines of "a\nb\nc" give "a\nb".
    for (int taken = 0; taken < visibleLines; ++taken) {
        const std::size_t lineBreak = all.find('\n', end);
        if (lineBreak == std::string::npos || taken + 1 == visibleLines) {
            end = lineBreak;
            break;
        }
        end = lineBreak + 1;
    }
    std::string shown = all.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (window->text != shown) window->setText(shown);
}

void KivLogView::describe(engine::Operations<KivLogView>& ops) {
    ops.add("ScrollUp", &KivLogView::ScrollUp);
    ops.add("ScrollDown", &KivLogView::ScrollDown);
}

}  // namespace services
