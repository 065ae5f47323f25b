#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/core/display_scale.h"

namespace runtime {

// The form's pictures at the sizes they are drawn at, as a platform holds them. Each is
// taken from the drawing made for the scale in use, else the nearest larger one,
// filtered down once to the size of the box it fills: drawn, it is then copied pixel
// for pixel, so that a partial redraw clipped to a part of it shows what a whole one
// does, and a frame costs no filtering.
template <typename Sized>
class SizedPictures {
  public:
    // Picture `id` at `size`, made by `make()` (the platform's filtering) the first
    // time it is asked for at that size.
    template <typename Make>
    Sized& at(int id, PixelSize size, Make&& make) {
        const auto made = std::find_if(made_.begin(), made_.end(), [&](const Entry& e) {
            return e.id == id && e.size == size;
        });
        if (made != made_.end()) {
            return made->picture;
        }
        made_.push_back({id, size, std::forward<Make>(make)()});
        return made_.back().picture;
    }

    // Drops every size made so far: the pictures are drawn from other drawings now.
    void clear() { made_.clear(); }

  private:
    struct Entry {
        int id;
        PixelSize size;
        Sized picture;
    };
    std::vector<Entry> made_;
};

}  // namespace runtime
