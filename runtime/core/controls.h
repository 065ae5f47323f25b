#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/checked.h"
#include "runtime/core/clock.h"
#include "runtime/core/form_layout.h"

namespace runtime {

// A picture as a property value: which of the form's pictures it is.
struct Picture {
    int id = -1;
    friend bool operator==(Picture, Picture) = default;
};

struct Control {
    ControlKind kind = ControlKind::Image;
    std::string name;
    int index = -1;
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    Picture picture;
    Colour fill{}, border{}, foreground{};
    std::string caption;
    FontChoice font;
    bool enabled = false;
    std::int32_t interval = 0;
    Micros due = 0;  // next tick, while enabled with a positive interval
};

// Whether the window shows the control: never a timer, whatever its Visible says.
inline bool isDrawn(const Control& c) {
    return c.visible && c.kind != ControlKind::Timer;
}

// What a frame shows of a control. Its colours and font are the layout's and stay as
// they are while the game runs, so they are left out.
struct ShownLook {
    bool drawn = false;
    float left = 0, top = 0, width = 0, height = 0;  // only while drawn
    Picture picture;
    std::string caption;
    friend bool operator==(const ShownLook&, const ShownLook&) = default;
};

ShownLook shownLook(const Control& c);

// A control that writes changed since the last frame was presented, with what that
// frame showed of it: a redraw covers where it stood as well as where it stands.
struct SceneChange {
    std::size_t slot = 0;
    ShownLook before;
};
using SceneChanges = std::vector<SceneChange>;  // in slot order

class ControlStore;

// One control, reached by name (and index). Every read goes to the store: nothing
// is cached here, so a write is seen by the next read wherever it came from.
class ControlRef {
  public:
    ControlRef(ControlStore& store, std::size_t slot) : store_(&store), slot_(slot) {}

    float Left() const { return get().left; }
    float Top() const { return get().top; }
    float Width() const { return get().width; }
    float Height() const { return get().height; }
    std::int16_t Visible() const { return get().visible ? True : False; }
    Picture GetPicture() const { return get().picture; }
    std::int16_t Enabled() const { return get().enabled ? True : False; }
    std::int32_t Interval() const { return get().interval; }
    const std::string& Caption() const { return get().caption; }

    void SetLeft(double v);
    void SetTop(double v);
    void SetVisible(std::int16_t v);
    void SetPicture(Picture p);
    void SetEnabled(std::int16_t v);
    void SetInterval(std::int32_t ms);
    void SetCaption(std::string text);

  private:
    const Control& get() const;
    ControlStore* store_;
    std::size_t slot_;
};

// A numbered set of like controls under one name; an index outside it raises a
// run-time error, as it does in the form's own look-ups.
class ControlArray {
  public:
    ControlArray(ControlStore& store, std::size_t first, std::size_t count)
        : store_(&store), first_(first), count_(count) {}
    ControlRef operator()(Int16 index) const {
        if (index.value() < 0 || static_cast<std::size_t>(index.value()) >= count_) {
            raiseNoSuchElement(index.value());
        }
        return {*store_, first_ + static_cast<std::size_t>(index.value())};
    }
    std::size_t size() const { return count_; }

  private:
    ControlStore* store_;
    std::size_t first_;
    std::size_t count_;
};

class ControlStore {
  public:
    ControlStore(const FormLayout& layout, const Clock& clock);

    ControlRef control(std::string_view name);
    ControlArray array(std::string_view name);

    const std::vector<Control>& all() const { return controls_; }
    const std::vector<std::size_t>& timerSlots() const { return timerSlots_; }
    std::optional<std::size_t> find(std::string_view name) const;

    // Recorded by every write that changes what the window shows, until the loop
    // presents a frame and clears the record.
    const SceneChanges& changes() const { return changes_; }
    // True when a frame is due: a write changed what the window shows, or the whole
    // scene is to be shown again (the first frame, a window the display exposed).
    bool sceneChanged() const { return wholeScene_ || !changes_.empty(); }
    void markSceneChanged() { wholeScene_ = true; }
    bool wholeSceneDue() const { return wholeScene_; }
    void clearSceneChanged();

    Micros now() const { return clock_->now(); }

  private:
    friend class ControlRef;
    friend class Runtime;
    Control& at(std::size_t slot) { return controls_[slot]; }
    const Control& at(std::size_t slot) const { return controls_[slot]; }
    template <typename T>
    void setShown(std::size_t slot, T Control::*field, T value);
    // Notes what the control shows before a write changes it, once between frames.
    void recordChange(std::size_t slot);

    std::vector<Control> controls_;
    std::vector<std::size_t> timerSlots_;
    const Clock* clock_;
    SceneChanges changes_;
    std::vector<bool> recorded_;  // by slot: whether changes_ holds it
    bool wholeScene_ = true;
};

inline const Control& ControlRef::get() const {
    return store_->at(slot_);
}

}  // namespace runtime
