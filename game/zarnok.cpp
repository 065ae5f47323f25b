/*
 * Ties the form's rules to the runtime: the constructor looks up each control by its layout name,
 * then registers handlers that forward events to methods of this object. A name missing from the
 * layout throws there, before any event arrives. The handlers capture `this`, so the object must
 * stay in place while the runtime can call them.
 */
#include "game/zarnok.h"

namespace game {

Zarnok::Zarnok(runtime::Runtime& rt)
    : rt_(rt),
      tmrenemy(rt.controls().control("tmrenemy")),
      tmrMoveLeft(rt.controls().control("tmrMoveLeft")),
      tmrMoveRight(rt.controls().control("tmrMoveRight")),
      picYou(rt.controls().control("picYou")),
      lblScore(rt.controls().control("lblScore")),
      tmrbullet(rt.controls().array("tmrbullet")),
      shpbullet(rt.controls().array("shpbullet")),
      shpthem(rt.controls().array("shpthem")),
      piclevel(rt.controls().array("piclevel")) {
    // Every event the game handles, and where it goes; all others get the
    // runtime's own behaviour.
    rt.onLoad([this] { Form_Load(); });
    rt.onKeyDown([this](Int16 KeyCode, Int16 Shift) { Form_KeyDown(KeyCode, Shift); });
    rt.onKeyUp([this](Int16 KeyCode, Int16 Shift) { Form_KeyUp(KeyCode, Shift); });
    rt.onTimer("tmrMoveLeft", [this](Int16) { tmrMoveLeft_Timer(); });
    rt.onTimer("tmrMoveRight", [this](Int16) { tmrMoveRight_Timer(); });
    rt.onTimer("tmrbullet", [this](Int16 Index) { tmrbullet_Timer(Index); });
    rt.onTimer("tmrenemy", [this](Int16) { tmrenemy_Timer(); });
}

// Level must be at least 1 before ResetWave runs, since it reads piclevel(level - 1) and divides
// 2000 by level.
void Zarnok::Form_Load() {
    level = 1;
    steps = 0;
}

}  // namespace game
