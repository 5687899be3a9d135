#pragma once
// A label: a widget that shows text with DejaVu Sans (SDL_ttf), placed in the widget's
// rectangle by its alignment. Lines break at '\n' and, when `wrap` is set, at the widget's width.
#include <string>

#include "engine/ui/Widget.h"

namespace ui {

enum class TextAlign { Left, Centre, Right };

class Label : public engine::Behaviour<Label, Widget> {
public:
    Label() = default;
    explicit Label(std::string text, float fontSize = 32) : text(std::move(text)), fontSize(fontSize) {}

    std::string text;     // UTF-8
    float fontSize = 32;  // UI units (the font's em size)
    engine::Color color{0.2f, 0.2f, 0.2f, 1};
    TextAlign align = TextAlign::Centre;  // horizontal; vertically the text is centred
    bool bold = false;
    bool wrap = false;

    void setText(const std::string& value) { text = value; }
};

}  // namespace ui
