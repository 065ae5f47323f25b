#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace runtime {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

enum class ControlKind { Timer, Image, Shape, Label };

struct FontChoice {
    std::string face;
    int points = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// The same picture drawn for a screen of `scale` times the density of a 96-dpi one.
struct LargerPicture {
    int scale = 2;
    std::span<const unsigned char> bytes;
};

// A picture the form can show, named so that a layout can refer to it and carried
// as the bytes of its encoded file, with larger drawings of it for dense screens
// (ascending by scale).
struct PictureAsset {
    std::string name;
    std::span<const unsigned char> bytes;
    std::vector<LargerPicture> larger{};
};

// One control as it stands when the program starts. Fields that do not apply to a
// kind keep their defaults.
struct ControlDesign {
    ControlKind kind = ControlKind::Image;
    std::string name;
    int index = -1;  // element of a control array, or -1 for a lone control
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string picture;                    // Image: name of a PictureAsset
    Colour fill{}, border{}, foreground{};  // Shape fill and border; Label text colour
    std::string caption;                    // Label
    FontChoice font;                        // Label
    bool enabled = false;                   // Timer
    std::int32_t interval = 0;              // Timer, milliseconds
};

struct FormLayout {
    std::string name;
    std::string caption;           // the window's title
    std::string applicationTitle;  // the program's own title, which its message boxes carry
    float clientWidth = 0, clientHeight = 0;  // twips
    Colour background{};
    std::span<const unsigned char> icon;  // .ico bytes
    std::vector<PictureAsset> pictures;
    std::vector<ControlDesign> controls;  // elements of an array are listed by index, together
};

}  // namespace runtime
