#pragma once
#include "runtime/core/checked.h"
#include "runtime/core/controls.h"
#include "runtime/core/runtime.h"

namespace game {

using runtime::Int16;
using runtime::Int32;

// The form zarnok: the game's only object. Its state is the five form-level
// variables below and the properties of its controls; every loop of the form runs
// on the shared `i` (and `j`), so a procedure called from inside a loop leaves its
// own final value in the caller's index.
class Zarnok {
  public:
    explicit Zarnok(runtime::Runtime& rt);

    Int16 i;
    Int16 j;
    Int16 score;
    Int16 level;
    Int32 steps;

    void Form_Load();
    void Form_KeyDown(Int16 KeyCode, Int16 Shift);
    void Form_KeyUp(Int16 KeyCode, Int16 Shift);
    void tmrMoveLeft_Timer();
    void tmrMoveRight_Timer();
    void tmrbullet_Timer(Int16 Index);
    void tmrenemy_Timer();

  private:
    friend class ZarnokProbe;  // lets tests call the private procedures

    void CheckHits();
    void ResetWave();

    runtime::Runtime& rt_;
    runtime::ControlRef tmrenemy;
    runtime::ControlRef tmrMoveLeft;
    runtime::ControlRef tmrMoveRight;
    runtime::ControlRef picYou;
    runtime::ControlRef lblScore;
    runtime::ControlArray tmrbullet;
    runtime::ControlArray shpbullet;
    runtime::ControlArray shpthem;
    runtime::ControlArray piclevel;
};

}  // namespace game
