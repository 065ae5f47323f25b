/*
 * Holds the live state of the form's controls and records what each frame must redraw. The
 * constructor copies the layout into slots, and ControlRef and ControlArray reach them by slot
 * number. Setters for visible properties pass through setShown or recordChange, which save a
 * control's old look before the first change since the last frame. Once that frame is presented,
 * clearSceneChanged empties the record. Timer properties go to the timer rules with the current
 * time instead.
 */
#include "runtime/core/controls.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/core/timer_rules.h"

namespace runtime {

// Keeps a pointer to the clock, which must therefore outlive the store.
ControlStore::ControlStore(const FormLayout& layout, const Clock& clock) : clock_(&clock) {
    // Read once, so that all timers count from the same moment: a 2000 ms timer is first due
    // 2,000,000 microseconds after it.
    const Micros start = clock.now();
    for (const ControlDesign& design : layout.controls) {
        Control c;
        c.kind = design.kind;
        c.name = design.name;
        c.index = design.index;
        c.left = design.left;
        c.top = design.top;
        c.width = design.width;
        c.height = design.height;
        c.visible = design.kind != ControlKind::Timer && design.visible;
        // Without a picture name the id stays -1.
        if (!design.picture.empty()) {
            const auto named =
                std::find_if(layout.pictures.begin(), layout.pictures.end(),
                             [&design](const PictureAsset& p) { return p.name == design.picture; });
            if (named == layout.pictures.end()) {
                throw std::invalid_argument("layout names an unknown picture: " + design.picture);
            }
            c.picture.id = static_cast<int>(named - layout.pictures.begin());
        }
        c.fill = design.fill;
        c.border = design.border;
        c.foreground = design.foreground;
        c.caption = design.caption;
        c.font = design.font;
        c.interval = design.interval;
        c.enabled = design.enabled;
        c.due = start + millis(design.interval);
        if (c.kind == ControlKind::Timer) {
            timerSlots_.push_back(controls_.size());
        }
        controls_.push_back(std::move(c));
    }
    // One flag per slot; recordChange indexes this without a check.
    recorded_.resize(controls_.size());
}

// Undrawn controls all give the same empty look, so two of them compare equal wherever they stand.
ShownLook shownLook(const Control& c) {
    if (!isDrawn(c)) {
        return {};
    }
    return {true, c.left, c.top, c.width, c.height, c.picture, c.caption};
}

// Must run before the write it announces. Only the first call per slot between frames counts: a
// sprite moved from 100 to 200 and then to 300 keeps 100, where the last frame drew it.
void ControlStore::recordChange(std::size_t slot) {
    if (recorded_[slot]) {
        return;
    }
    recorded_[slot] = true;
    // Inserting at the lower bound keeps the changes in slot order.
    const auto place =
        std::lower_bound(changes_.begin(), changes_.end(), slot,
                         [](const SceneChange& change, std::size_t s) { return change.slot < s; });
    changes_.insert(place, SceneChange{slot, shownLook(controls_[slot])});
}

void ControlStore::clearSceneChanged() {
    // The flags are reset from the list, so this has to come before the list is emptied; a flag
    // left set would keep later changes of that slot from being recorded.
    for (const SceneChange& change : changes_) {
        recorded_[change.slot] = false;
    }
    changes_.clear();
    wholeScene_ = false;
}

// Returns the first match, which for a well-formed array is its element 0.
std::optional<std::size_t> ControlStore::find(std::string_view name) const {
    for (std::size_t slot = 0; slot < controls_.size(); ++slot) {
        if (controls_[slot].name == name) {
            return slot;
        }
    }
    return std::nullopt;
}

ControlRef ControlStore::control(std::string_view name) {
    const auto slot = find(name);
    if (!slot || controls_[*slot].index >= 0) {
        throw std::invalid_argument("no lone control named " + std::string(name));
    }
    return {*this, *slot};
}

// Counts the unbroken run of slots with this name and rising indexes. For tmrbullet, in slots 1 to
// 3 of the game's layout, that gives first 1 and count 3.
ControlArray ControlStore::array(std::string_view name) {
    const auto first = find(name);
    if (!first || controls_[*first].index != 0) {
        throw std::invalid_argument("no control array named " + std::string(name));
    }
    std::size_t count = 0;
    while (*first + count < controls_.size() && controls_[*first + count].name == name &&
           controls_[*first + count].index == static_cast<int>(count)) {
        ++count;
    }
    return {*this, *first, count};
}

// Writing an equal value records nothing and so causes no frame. A hidden control takes the new
// value without a record, since the window looks the same.
template <typename T>
void ControlStore::setShown(std::size_t slot, T Control::*field, T value) {
    Control& c = controls_[slot];
    if (c.*field != value) {
        if (isDrawn(c)) {
            recordChange(slot);
        }
        c.*field = std::move(value);
    }
}

void ControlRef::SetLeft(double v) {
    // toSingle raises Overflow before the store is touched, so a failed move leaves the old
    // position.
    store_->setShown(slot_, &Control::left, toSingle(v));
}

void ControlRef::SetTop(double v) {
    store_->setShown(slot_, &Control::top, toSingle(v));
}

void ControlRef::SetVisible(std::int16_t v) {
    Control& c = store_->at(slot_);
    // Any nonzero value counts as true, not just -1.
    const bool visible = v != False;
    if (c.visible == visible) {
        return;
    }
    // Recorded before the write, so that the record keeps what the last frame showed.
    // A timer is never drawn, whatever its Visible says.
    if (c.kind != ControlKind::Timer) {
        store_->recordChange(slot_);
    }
    c.visible = visible;
}

void ControlRef::SetPicture(Picture p) {
    store_->setShown(slot_, &Control::picture, p);
}

void ControlRef::SetCaption(std::string text) {
    store_->setShown(slot_, &Control::caption, std::move(text));
}

void ControlRef::SetEnabled(std::int16_t v) {
    writeTimerEnabled(store_->at(slot_), v != False, store_->now());
}

void ControlRef::SetInterval(std::int32_t ms) {
    writeTimerInterval(store_->at(slot_), ms, store_->now());
}

}  // namespace runtime
