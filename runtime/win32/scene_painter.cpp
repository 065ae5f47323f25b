/*
 * Draws frames with GDI and keeps the result in a memory bitmap from which the window can be
 * repainted. ScenePainter holds one font per distinct label font; setScale() remakes them and has
 * the pictures chosen again, and must come before a paint() at a new scale. paint() clips to each
 * area of the frame, fills it with the background and sends the area's operations to draw() in
 * their listed order, so later ones cover earlier ones.
 */
#include "runtime/win32/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/win32/text.h"

namespace runtime::win32 {

namespace {

COLORREF colourRef(Colour c) {
    return RGB(c.red, c.green, c.blue);
}

RECT toRect(const PixelRect& r) {
    // A RECT's right and bottom edges lie just outside it: x 10 and width 5 give right 15, and the
    // last column drawn is 14.
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

void fill(HDC target, const RECT& area, Colour colour) {
    // A stock brush whose colour is set per call: no brush to make and delete.
    SetDCBrushColor(target, colourRef(colour));
    FillRect(target, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

FontHandle makeFont(const FontChoice& wanted, const TwipMapping& mapping) {
    // A negative height asks for the character's own height, as a point size means.
    const double pixels = mapping.fontPixels(wanted.points);
    const std::wstring face = widen(wanted.face);
    // Rounded to the nearest pixel: 23.6 asks for -24, where the cast alone would cut it to -23.
    FontHandle font(CreateFontW(-static_cast<int>(std::lround(pixels)), 0, 0, 0, wanted.weight,
                                wanted.italic ? TRUE : FALSE, wanted.underline ? TRUE : FALSE,
                                wanted.strikeout ? TRUE : FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                face.c_str()));
    if (!font) {
        throw std::runtime_error("the font " + wanted.face + " cannot be made");
    }
    return font;
}

}  // namespace

BackBuffer::BackBuffer(PixelSize size) : size_(size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.width;
    // A negative height makes the bitmap top-down, with its first row in memory at the top.
    info.bmiHeader.biHeight = -size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // A DIB section is zeroed when made: black, the form's background, until drawn.
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    dc_.reset(CreateCompatibleDC(nullptr));
    if (!bitmap_ || !dc_) {
        throw std::runtime_error("no memory for the window's picture");
    }
    previous_ = SelectObject(dc_.get(), bitmap_.get());
}

BackBuffer::~BackBuffer() {
    // The bitmap must leave the DC before it is deleted. Members go in reverse order, bitmap_
    // before dc_, so without this it would still be selected when DeleteObject is called.
    SelectObject(dc_.get(), previous_);
}

void BackBuffer::copyTo(HDC target, const RECT& area) const {
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_.get(),
           area.left, area.top, SRCCOPY);
}

ScenePainter::ScenePainter(const FormLayout& layout, const PictureDecoder& decoder)
    : pictures_(layout.pictures, decoder) {
    for (const ControlDesign& control : layout.controls) {
        // Labels that share a font share one entry. draw() selects what fontFor() finds without
        // checking it, so every label font of the layout has to be entered here.
        if (control.kind == ControlKind::Label && fontFor(control.font) == nullptr) {
            fonts_.push_back({control.font, makeFont(control.font, mapping_)});
        }
    }
}

ScenePainter::~ScenePainter() = default;

void ScenePainter::setScale(const TwipMapping& mapping) {
    if (mapping == mapping_) {
        return;
    }
    for (ScaledFont& f : fonts_) {
        f.font = makeFont(f.face, mapping);
    }
    pictures_.setScale(mapping.scale());
    // Stored last: if a font cannot be made and this throws, calling again with the same mapping
    // tries again instead of returning early.
    mapping_ = mapping;
}

HFONT ScenePainter::fontFor(const FontChoice& font) const {
    const auto found = std::find_if(fonts_.begin(), fonts_.end(),
                                    [&](const ScaledFont& f) { return sameFont(f.face, font); });
    return found == fonts_.end() ? nullptr : found->font.get();
}

void ScenePainter::paint(const Frame& frame, HDC target) {
    for (const FrameArea& area : frame.areas) {
        const RECT clip = toRect(area.rect);
        IntersectClipRect(target, clip.left, clip.top, clip.right, clip.bottom);
        fill(target, clip, frame.background);
        for (const std::size_t op : area.ops) {
            draw(frame.ops[op], target);
        }
        // IntersectClipRect only ever narrows the clip, so without this reset a second area apart
        // from the first would come out empty. It also drops any clip the caller had set on the
        // target.
        SelectClipRgn(target, nullptr);
    }
}

void ScenePainter::draw(const DrawOp& op, HDC target) {
    const PixelRect& box = op.box;
    switch (op.kind) {
        case DrawOp::Kind::Picture: {
            // Asked for at the box's own size, so the copy below is pixel for pixel. An id without
            // a picture draws nothing.
            const DecodedPicture* picture = pictures_.sized(op.picture, box.width, box.height);
            if (picture != nullptr) {
                BitBlt(target, box.x, box.y, box.width, box.height, picture->dc.get(), 0, 0,
                       SRCCOPY);
            }
            break;
        }
        case DrawOp::Kind::Shape: {
            const RECT r = toRect(box);
            fill(target, r, op.fill);
            // FrameRect draws a border one pixel wide inside the box, over the edge of the fill,
            // so it has to follow the fill.
            SetDCBrushColor(target, colourRef(op.border));
            FrameRect(target, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            break;
        }
        case DrawOp::Kind::Label: {
            RECT r = toRect(box);
            const std::wstring caption = widen(op.caption);
            const HGDIOBJ previous = SelectObject(target, fontFor(*op.font));
            // Only the letters are drawn, and what earlier operations put behind them stays
            // visible.
            SetBkMode(target, TRANSPARENT);
            SetTextColor(target, colourRef(op.foreground));
            // Left-aligned from the top, wrapped at the label's width and clipped to it.
            DrawTextW(target, caption.c_str(), static_cast<int>(caption.size()), &r,
                      DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
            // Leaves none of the painter's fonts selected in the target: setScale() deletes them
            // when it makes new ones, and a font must not be deleted while a DC holds it.
            SelectObject(target, previous);
            break;
        }
    }
}

}  // namespace runtime::win32
